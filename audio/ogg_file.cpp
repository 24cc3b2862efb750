/*
 * Two callback tables let Tremor read from a FILE* or a block of memory, and everything after the
 * open works on an OggVorbis_File without knowing which. Probing and whole decoding open, read and
 * clear within one call, while OggStream keeps its decoder open between reads. After a successful
 * open the decoder owns its source, and ov_clear is what closes it. Sample counts cover all
 * channels, frame counts do not, so the code converts between the two at each step.
 */
#include "audio/ogg_file.h"

#include <tremor/ivorbisfile.h>

#include <cstdio>
#include <cstring>

namespace mv {
namespace {

// Tremor reads through callbacks: a FILE* or a block of memory.
size_t file_read(void* p, size_t s, size_t n, void* src) { return std::fread(p, s, n, static_cast<FILE*>(src)); }
int file_seek(void* src, ogg_int64_t off, int whence) { return std::fseek(static_cast<FILE*>(src), static_cast<long>(off), whence); }
int file_close(void* src) { return std::fclose(static_cast<FILE*>(src)); }
long file_tell(void* src) { return std::ftell(static_cast<FILE*>(src)); }
const ov_callbacks kFileCallbacks = {file_read, file_seek, file_close, file_tell};

// Opens the file at `path` as a Vorbis stream in `vf`; false, with nothing left open, when
// the file cannot be read or is not one.
bool open_file(const std::string& path, OggVorbis_File& vf) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  // When the open fails the decoder has not taken over the FILE*, so it is closed here; after
  // success only ov_clear may close it.
  if (ov_open_callbacks(f, &vf, nullptr, 0, kFileCallbacks) != 0) {
    std::fclose(f);
    return false;
  }
  return true;
}

struct Memory {
  const uint8_t* data;
  size_t size, pos;
};
// Copies what is left when less than the request remains: with size 100, pos 90 and a request of
// 20 one-byte items, it copies 10 and returns 10. At the end it returns 0, which the decoder takes
// as end of data.
size_t mem_read(void* p, size_t s, size_t n, void* src) {
  auto* m = static_cast<Memory*>(src);
  if (s == 0) return 0;
  size_t want = s * n, left = m->size - m->pos;
  size_t k = want < left ? want : left;
  std::memcpy(p, m->data + m->pos, k);
  m->pos += k;
  return k / s;
}
int mem_seek(void* src, ogg_int64_t off, int whence) {
  auto* m = static_cast<Memory*>(src);
  ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m->pos)
                                                                 : static_cast<ogg_int64_t>(m->size);
  ogg_int64_t to = base + off;
  // A position equal to size is allowed and means the end. Refusing anything beyond keeps pos <=
  // size, without which size - pos in mem_read would wrap to a huge count.
  if (to < 0 || to > static_cast<ogg_int64_t>(m->size)) return -1;
  m->pos = static_cast<size_t>(to);
  return 0;
}
// The bytes belong to the caller, so there is nothing to release.
int mem_close(void*) { return 0; }
long mem_tell(void* src) { return static_cast<long>(static_cast<Memory*>(src)->pos); }
const ov_callbacks kMemCallbacks = {mem_read, mem_seek, mem_close, mem_tell};

// Sounds longer than this are not decoded whole (about 20 minutes of stereo at 48 kHz).
constexpr int64_t kMaxDecodedFrames = int64_t{48000} * 60 * 20;

// Decodes from the current position to the end, the first error or the length cap. The caller
// keeps ownership of vf and must clear it, also when this returns null.
std::shared_ptr<Pcm> decode_open(OggVorbis_File& vf) {
  vorbis_info* vi = ov_info(&vf, -1);
  if (!vi || vi->channels <= 0 || vi->channels > 8 || vi->rate <= 0) return nullptr;
  auto pcm = std::make_shared<Pcm>();
  pcm->rate = static_cast<int>(vi->rate);
  pcm->channels = vi->channels;
  ogg_int64_t total = ov_pcm_total(&vf, -1);
  // The length is only a hint for the allocation: it can be negative on an error, and an overlong
  // one must not reserve memory up front.
  if (total > 0 && total < kMaxDecodedFrames) pcm->samples.reserve(static_cast<size_t>(total) * vi->channels);
  char buf[8192];
  int section = 0;
  for (;;) {
    long n = ov_read(&vf, buf, sizeof buf, &section);
    if (n == OV_HOLE) continue;  // a gap in the data: go on after it
    // 0 is the end and a negative value an error; both keep the samples decoded so far.
    if (n <= 0) break;
    // A chained file may change its layout: keep to the first one.
    vorbis_info* now = ov_info(&vf, -1);
    if (!now || now->channels != pcm->channels) break;
    // ov_read counts bytes, and a sample takes two: 4096 bytes of stereo are 2048 samples or 1024
    // frames.
    size_t samples = static_cast<size_t>(n) / 2;
    size_t at = pcm->samples.size();
    pcm->samples.resize(at + samples);
    std::memcpy(pcm->samples.data() + at, buf, samples * 2);
    if (pcm->frames() > kMaxDecodedFrames) break;
  }
  // Cuts a trailing partial frame, since frames() rounds down: 7 stereo samples give 3 frames, so
  // 6 samples stay.
  pcm->samples.resize(static_cast<size_t>(pcm->frames()) * pcm->channels);
  return pcm;
}
}  // namespace

bool ogg_probe(const std::string& path, OggInfo& info) {
  OggVorbis_File vf;
  if (!open_file(path, vf)) return false;
  vorbis_info* vi = ov_info(&vf, -1);
  ogg_int64_t total = ov_pcm_total(&vf, -1);
  bool ok = vi && vi->channels > 0 && vi->channels <= 8 && vi->rate > 0 && total >= 0;
  // info is written only on success; after a failure the caller's values are unchanged.
  if (ok) info = {static_cast<int>(vi->rate), vi->channels, static_cast<int64_t>(total)};
  ov_clear(&vf);
  return ok;
}

std::shared_ptr<Pcm> ogg_decode(const std::string& path) {
  OggVorbis_File vf;
  if (!open_file(path, vf)) return nullptr;
  auto pcm = decode_open(vf);
  ov_clear(&vf);
  return pcm;
}

std::shared_ptr<Pcm> ogg_decode_memory(const uint8_t* data, size_t size) {
  // m must outlive vf, because the decoder holds its address until ov_clear.
  Memory m{data, size, 0};
  OggVorbis_File vf;
  if (ov_open_callbacks(&m, &vf, nullptr, 0, kMemCallbacks) != 0) return nullptr;
  auto pcm = decode_open(vf);
  ov_clear(&vf);
  return pcm;
}

struct OggStream::File {
  OggVorbis_File vf;
};

// Constructor and destructor are defined here because unique_ptr needs the complete File type to
// destroy it.
OggStream::OggStream() = default;
OggStream::~OggStream() {
  if (f_) ov_clear(&f_->vf);
}

bool OggStream::open(const std::string& path) {
  auto file = std::make_unique<File>();
  if (!open_file(path, file->vf)) return false;
  vorbis_info* vi = ov_info(&file->vf, -1);
  if (!vi || vi->channels <= 0 || vi->channels > 8) {
    ov_clear(&file->vf);
    return false;
  }
  channels_ = vi->channels;
  // Handed over only after every check has passed, so a non-null f_ always holds an open decoder
  // with a known channel count.
  f_ = std::move(file);
  return true;
}

// One ov_read may deliver less than was asked for, so the loop goes on until `frames` are filled
// or the data ends. out needs room for frames * channels() samples.
long OggStream::read(int16_t* out, long frames) {
  if (!f_) return 0;
  long done = 0;
  int section = 0;
  while (done < frames) {
    long n = ov_read(&f_->vf, reinterpret_cast<char*>(out + done * channels_),
                     static_cast<int>((frames - done) * channels_ * 2), &section);
    if (n == OV_HOLE) continue;
    if (n <= 0) break;
    vorbis_info* now = ov_info(&f_->vf, -1);
    // The chunk with a different channel count is not added to done, so the caller never counts
    // it.
    if (!now || now->channels != channels_) break;
    done += n / (2 * channels_);
  }
  return done;
}

bool OggStream::seek(int64_t frame) { return f_ && ov_pcm_seek(&f_->vf, frame) == 0; }

}  // namespace mv
