#pragma once
// Dialogs and the touch-device extensions. The open-file dialog is modal; the text dialog
// answers later through the asynchronous dialog event (`async_load` "id", "status",
// "result"). The touch-device extensions are do-nothing stubs on the desktop.
#include <string>
#include <vector>

namespace mv {

/// `filter` is "name|pattern|name|pattern...", patterns separated by ";". Cancel gives "".
std::string get_open_filename(const std::string& filter, const std::string& fname);
/// Returns the request id; the answer arrives in a later step's dialog event.
int get_string_async(const std::string& prompt, const std::string& def);
int show_question_async(const std::string& prompt);

/// Headless and scripted runs: the next answers the dialogs give.
void dialog_queue_open_file(const std::string& path);
void dialog_queue_string(const std::string& answer, bool ok = true);
/// Delivers answered text dialogs as dialog events (the engine calls it each step).
void dialog_deliver_async();
/// What delivering one answer runs: the dialog event of every instance, with `async_load`
/// set. The engine hands it over when the program starts.
void set_dialog_event_hook(void (*run_dialog_event)());
/// Forgets queued answers and closes open dialogs (a fresh engine in tests).
void dialog_reset();
/// Tests: 1 runs the dialog programs even without a display, 0 never does, -1 (the
/// default) decides by the display.
void dialog_force_interactive(int on);

/// One entry of an open-file filter: a display name and its patterns.
struct FileFilter {
  std::string name;
  std::vector<std::string> patterns;
};
/// Reads "name|pattern|name|pattern..." as pairs; a last name without a pattern filters
/// by itself.
std::vector<FileFilter> parse_file_filter(const std::string& filter);
/// The argument vector that shows the open-file dialog with `tool` ("zenity" or
/// "kdialog").
std::vector<std::string> open_file_command(const std::string& tool, const std::vector<FileFilter>& filters,
                                           const std::string& fname);

// Touch-device extensions: stubs that return 0 or "".
double gallery_has_permission();
double gallery_request_permission();
double gallery_open();
std::string gallery_save_folder();
double gallery_open_to_file(const std::string& fname);
double web_view_open(double x, double y, double w, double h);
std::string web_view_close();
double web_view_set_visible(double visible);
std::string web_view_load_video(const std::string& id);
double ex_device_vibrate(double ms);
double ex_device_vibration_supported();

}  // namespace mv
