#pragma once
// Files, ini files and buffers. Reads of bundled files come from the data folder; the
// game's own writes go to the per-user save folder; `working_directory` reads the save
// folder first, then the bundle.
#include <cstdint>
#include <optional>
#include <string>

namespace mv {

/// The folder prefix the game joins file names to (ends with a separator).
std::string working_directory();
bool file_exists(const std::string& fname);
bool file_delete(const std::string& fname);
/// Where a name the game gives resolves for reading (save folder first, then bundle).
std::string resolve_read_path(const std::string& fname);
/// Where a name the game gives resolves for writing (the save folder).
std::string resolve_write_path(const std::string& fname);
/// Sets the bundle (data) folder and the save folder; tests point both at temp folders.
void set_file_roots(const std::string& bundle_dir, const std::string& save_dir);
const std::string& bundle_dir();
const std::string& save_dir();
/// A name the game gives as a path relative to the roots ("a/b.ini"), or nothing when
/// it would leave them (absolute, "..", empty). A name under either root is taken
/// relative to that root.
std::optional<std::string> safe_relative_name(const std::string& fname);
/// A file the player picked in the open-file dialog: reads open it as chosen.
void allow_chosen_file(const std::string& path);

// Ini files: a missing, truncated or corrupt file reads the defaults; writes go to a
// temporary file renamed into place on close. One file is open at a time.
void ini_open(const std::string& fname);
void ini_close();
double ini_read_real(const std::string& section, const std::string& key, double def);
std::string ini_read_string(const std::string& section, const std::string& key, const std::string& def);
void ini_write_real(const std::string& section, const std::string& key, double v);
void ini_write_string(const std::string& section, const std::string& key, const std::string& v);
bool ini_section_exists(const std::string& section);
bool ini_key_exists(const std::string& section, const std::string& key);

// Buffers.
inline constexpr int buffer_fixed = 0, buffer_grow = 1, buffer_wrap = 2, buffer_fast = 3;
inline constexpr int buffer_u8 = 1, buffer_s8 = 2, buffer_u16 = 3, buffer_s16 = 4,
                     buffer_u32 = 5, buffer_s32 = 6, buffer_f16 = 7, buffer_f32 = 8,
                     buffer_f64 = 9, buffer_bool = 10, buffer_string = 11, buffer_u64 = 12,
                     buffer_text = 13;
int buffer_create(double size, int type, double alignment);
void buffer_delete(int buf);
bool buffer_exists(int buf);
double buffer_get_size(int buf);
/// The buffer's memory (as the engine hands a pointer to extensions).
uint8_t* buffer_get_address(int buf);
double buffer_sizeof(int type);
void buffer_poke(int buf, double offset, int type, double value);
double buffer_peek(int buf, double offset, int type);
/// The size of the buffer whose memory starts at `address`, or -1 when no buffer does
/// (lets the video layer bound a copy to a raw address).
double buffer_size_at(const void* address);
/// Frees every buffer (a fresh engine).
void buffer_reset();

}  // namespace mv
