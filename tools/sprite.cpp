// Builds one sprite of the data folder from its entry in the sprite list: rasterises SVG
// frames at the sprite's size with rsvg-convert, copies PNG frames, checks every frame's
// size, computes the collision box from the opaque pixels when the list gives none, and
// writes the sprite's entry of game.json as a fragment for mv_gamejson.
//
// mv_sprite --list sprites.json --index N --src DIR --data DATA_DIR --fragment OUT.json
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <set>

#include "io/image.h"
#include "tool_common.h"

using nlohmann::json;

namespace {

// Runs rsvg-convert without a shell, so that no file name can become part of a command.
void rasterise(const std::string& svg, const std::string& png, int w, int h) {
  std::string ws = std::to_string(w), hs = std::to_string(h);
  std::vector<std::string> argv_s = {"rsvg-convert", "-w", ws, "-h", hs, "-f", "png", "-o", png, "--", svg};
  // execvp wants plain char pointers. These point into the strings of argv_s, so argv_s must stay
  // alive and unchanged until the call. The "--" before the input ends the options, so a file name
  // that begins with a dash is still read as a file.
  std::vector<char*> argv;
  for (auto& s : argv_s) argv.push_back(s.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) tools::fail(svg, "cannot start rsvg-convert");
  if (pid == 0) {
    // execvp returns only when it fails. The child then leaves through _exit, which skips the exit
    // handlers and the output buffers inherited from the parent. The code 127 is what the parent
    // tests for below to report a missing program.
    execvp("rsvg-convert", argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // WEXITSTATUS means something only after a normal exit, so WIFEXITED is asked first. A child
  // killed by a signal gets the general message.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    tools::fail(svg, WIFEXITED(status) && WEXITSTATUS(status) == 127
                         ? "rsvg-convert is not installed (Debian package librsvg2-bin)"
                         : "rsvg-convert could not rasterise it");
}

// Compares whole path components and never touches the disk: "a/../b.png" is refused even though
// it would stay inside the folder, while "a..b.png" is accepted.
bool safe_relative(const std::string& p) {
  std::filesystem::path path(p);
  if (p.empty() || path.is_absolute()) return false;
  for (const auto& part : path)
    if (part == "..") return false;
  return true;
}

}  // namespace

// Finds the sprite's entry, then brings each frame into the data folder, loads it back and widens
// the collision box by its opaque pixels. The fragment is written last, so a frame that fails
// leaves no new fragment behind.
int main(int argc, char** argv) {
  tools::Args args(argc, argv, "mv_sprite");
  const std::string list_path = args.get("list");
  const int index = std::atoi(args.get("index").c_str());
  const std::filesystem::path src = args.get("src");
  const std::filesystem::path data = args.get("data");

  json list = tools::read_json(list_path);
  if (!list.is_array()) tools::fail(list_path, "must be a JSON array of sprites");
  // Points into list, which must therefore stay unchanged while entry is in use. The loop does not
  // stop at a match, so the last entry with this index wins.
  const json* entry = nullptr;
  for (const json& e : list)
    if (e.is_object() && e.value("index", -1) == index) entry = &e;
  if (!entry) tools::fail(list_path, "no sprite with index " + std::to_string(index));
  const std::string where = list_path + ": sprite " + std::to_string(index);

  json out;
  try {
    const std::string name = entry->at("name").get<std::string>();
    const int w = entry->at("width").get<int>(), h = entry->at("height").get<int>();
    if (w <= 0 || h <= 0 || w > mv::kMaxImageSide || h > mv::kMaxImageSide)
      tools::fail(where, "size " + std::to_string(w) + " x " + std::to_string(h) + " is out of range");
    const std::string mask = entry->value("mask", std::string("box"));
    if (mask != "box" && mask != "precise" && mask != "ellipse")
      tools::fail(where, "mask '" + mask + "' is not box, precise or ellipse");
    const auto frames = entry->at("frames").get<std::vector<std::string>>();
    if (frames.empty()) tools::fail(where, "has no frames");

    std::vector<std::string> out_frames;
    // The box starts inside out, so the first opaque pixel sets all four sides, and r stays -1 if
    // there is none. It is not reset between frames: pixels in columns 3 to 10 of one frame and 5
    // to 14 of the next give l = 3 and r = 14, both inclusive.
    int l = INT_MAX, t = INT_MAX, r = -1, b = -1;
    for (size_t k = 0; k < frames.size(); ++k) {
      if (!safe_relative(frames[k])) tools::fail(where, "frame '" + frames[k] + "' must be a path inside the sprite folder");
      const std::string in = (src / frames[k]).string();
      if (!std::filesystem::exists(in)) tools::fail(in, "frame file is missing");
      const std::string rel = "sprites/" + std::to_string(index) + "_" + std::to_string(k) + ".png";
      const std::string dst = (data / rel).string();
      std::filesystem::create_directories((data / "sprites"));
      std::string ext = std::filesystem::path(in).extension().string();
      std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
      if (ext == ".svg") {
        // Rendering goes to a temporary name first, so a failed conversion never leaves a
        // half-written file under the final name.
        rasterise(in, dst + ".tmp", w, h);
        std::filesystem::rename(dst + ".tmp", dst);
      } else if (ext == ".png") {
        std::filesystem::copy_file(in, dst, std::filesystem::copy_options::overwrite_existing);
      } else {
        tools::fail(in, "frames must be SVG or PNG");
      }
      // The finished copy is loaded, not the source, so SVG and PNG frames pass the same test. The
      // size must match before the pixel loop, which works out its offsets from w and h.
      mv::Image img;
      std::string err;
      if (!mv::image_load(dst, img, err)) tools::fail(in, err);
      if (img.width != w || img.height != h)
        tools::fail(in, "is " + std::to_string(img.width) + " x " + std::to_string(img.height) + ", the sprite is " +
                            std::to_string(w) + " x " + std::to_string(h));
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (img.rgba[(static_cast<size_t>(y) * w + x) * 4 + 3] != 0) {
            // Any alpha above 0 counts as opaque, even the faint edge of a smoothed shape.
            l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
          }
      out_frames.push_back(rel);
    }
    std::vector<int> bbox;
    // A box given in the list wins over the scanned one. Its sides are inclusive, so left equal to
    // right is a box one pixel wide.
    if (entry->contains("bbox")) {
      bbox = entry->at("bbox").get<std::vector<int>>();
      if (bbox.size() != 4 || bbox[0] > bbox[2] || bbox[1] > bbox[3])
        tools::fail(where, "bbox must be [left, top, right, bottom] with left <= right and top <= bottom");
    } else if (r < 0) {
      bbox = {0, 0, w - 1, h - 1};  // a wholly transparent sprite collides as its frame
    } else {
      bbox = {l, t, r, b};
    }
    out = {{"index", index},
           {"name", name},
           {"width", w},
           {"height", h},
           {"xorigin", entry->value("xorigin", 0)},
           {"yorigin", entry->value("yorigin", 0)},
           {"frames", out_frames},
           {"mask", mask},
           {"bbox", bbox},
           {"speed", entry->value("speed", 1.0)}};
  } catch (const json::exception& e) {
    tools::fail(where, e.what());
  }
  tools::write_json(args.get("fragment"), out);
  return 0;
}
