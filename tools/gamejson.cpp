// Assembles the data folder's game.json from the asset manifest and the sprite fragments,
// checks and copies the rooms, and finally loads the finished folder with the engine's
// own loader, so that a data folder the game cannot read never leaves the build.
//
// mv_gamejson --manifest assets/manifest.json --assets assets --data DATA_DIR
//             --sprite-fragments LIST.txt
#include <map>
#include <set>

#include "engine/runtime.h"
#include "engine/datafile.h"
#include "tool_common.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Layers that every room needs: the board controller is persistent, so it can open a
// pop-up (Escape) in any room, and pop-ups put their buttons on "tasti_quiz".
const char* const kRequiredLayers[] = {"oltre_sopra", "tasti_quiz"};

// The checks go from the outside in, because each one makes the next lookup valid: reading a
// missing key of a const json with [] is undefined, so contains comes before every [] here. That
// order counts on tools::fail not returning. main runs this before it looks at a room's layers, so
// the code there can take "layers" to be an array of named objects.
void check_room(const json& r, const std::string& where) {
  if (!r.is_object()) tools::fail(where, "a room must be a JSON object");
  for (const char* k : {"index", "name", "width", "height"})
    if (!r.contains(k)) tools::fail(where, std::string("missing \"") + k + "\"");
  if (!r["index"].is_number_integer() || r["index"].get<int>() < 0) tools::fail(where, "\"index\" must be a whole number >= 0");
  if (!r["name"].is_string() || r["name"].get<std::string>().empty()) tools::fail(where, "\"name\" must be a text");
  if (!r["width"].is_number() || !r["height"].is_number() || r["width"].get<double>() <= 0 || r["height"].get<double>() <= 0)
    tools::fail(where, "\"width\" and \"height\" must be positive numbers");
  // A room may leave "speed" out, since 60 is then assumed; 60 and 60.0 both pass.
  if (r.value("speed", 60.0) != 60.0) tools::fail(where, "every room runs at 60 steps per second");
  if (!r.contains("layers") || !r["layers"].is_array()) tools::fail(where, "missing \"layers\"");
  std::set<std::string> names;
  std::set<double> depths;
  for (const json& l : r["layers"]) {
    if (!l.is_object() || !l.contains("name") || !l["name"].is_string()) tools::fail(where, "a layer without a name");
    const std::string n = l["name"].get<std::string>();
    // insert reports whether the name was new, so one set finds duplicates here and answers the
    // test for the required layers after the loop.
    if (!names.insert(n).second) tools::fail(where, "layer \"" + n + "\" appears twice");
    if (!l.contains("depth") || !l["depth"].is_number()) tools::fail(where, "layer \"" + n + "\" has no depth");
    // Two layers of one depth would draw in an order that nothing defines.
    if (!depths.insert(l["depth"].get<double>()).second) tools::fail(where, "layer \"" + n + "\" shares its depth with another layer");
    for (const json& p : l.value("instances", json::array())) {
      // contains gives false for anything but an object, so a placed instance that is a bare
      // number or text fails here too.
      if (!p.contains("object") || !p["object"].is_number_integer() || p["object"].get<int>() < 0)
        tools::fail(where, "layer \"" + n + "\": a placed instance needs an object index");
      if (p.contains("creation_code") && !p["creation_code"].is_string())
        tools::fail(where, "layer \"" + n + "\": a creation code key must be a text");
    }
  }
  for (const char* req : kRequiredLayers)
    if (!names.count(req)) tools::fail(where, std::string("missing the layer \"") + req + "\"");
}

// Calls fn for each entry in list order, right after that entry's index has passed. The set of
// seen indices belongs to one call, so a sound and a font may both have index 0, while two sounds
// may not. An empty list is accepted and never calls fn.
template <class F>
void each_indexed(const json& list, const std::string& kind, const std::string& where, F&& fn) {
  std::set<int> seen;
  for (const json& e : list) {
    if (!e.is_object() || !e.contains("index") || !e["index"].is_number_integer())
      tools::fail(where, kind + " entry without a whole-number index");
    int i = e["index"].get<int>();
    if (!seen.insert(i).second) tools::fail(where, kind + " index " + std::to_string(i) + " is used twice");
    fn(e, i);
  }
}

}  // namespace

// The order of the steps matters. Sprites come first because the rooms are checked against their
// indices, and room_order comes after all rooms because it is checked against theirs. Only when
// the files that the lists name are in place is game.json written, and the trial load comes last
// because it reads the folder from disk.
int main(int argc, char** argv) {
  tools::Args args(argc, argv, "mv_gamejson");
  const std::string manifest_path = args.get("manifest");
  const fs::path assets = args.get("assets");
  const fs::path data = args.get("data");
  json m = tools::read_json(manifest_path);
  json game = json::object();

  // Keys fetched with at() are required, and a missing one or a value of the wrong type throws.
  // The handler at the end turns that into a failure that names the manifest.
  try {
    // Sprites: one fragment per sprite, made by mv_sprite.
    json sprites = json::array();
    {
      std::string list = tools::read_text(args.get("sprite-fragments"));
      std::istringstream in(list);
      std::string line;
      // The list holds one fragment path per line; blank lines are skipped, so a newline at the
      // end does no harm.
      while (std::getline(in, line))
        if (!line.empty()) sprites.push_back(tools::read_json(line));
    }
    std::set<int> sprite_indices;
    // The callback only gathers the indices for the room check below. The entries themselves go
    // into game.json unchanged.
    each_indexed(sprites, "sprite", "sprite list", [&](const json&, int i) { sprite_indices.insert(i); });
    game["sprites"] = sprites;

    json sounds = json::array();
    each_indexed(m.value("sounds", json::array()), "sound", manifest_path, [&](const json& e, int i) {
      // The file name comes from the index and not from the manifest: index 3 gives
      // "sounds/3.ogg". Nothing is copied here; the check near the end makes sure that the file
      // has been built.
      sounds.push_back({{"index", i},
                        {"name", e.at("name")},
                        {"file", "sounds/" + std::to_string(i) + ".ogg"},
                        {"stream", e.value("stream", false)}});
    });
    game["sounds"] = sounds;

    json fonts = json::array();
    each_indexed(m.value("fonts", json::array()), "font", manifest_path, [&](const json& e, int i) {
      fonts.push_back({{"index", i}, {"name", e.at("name")}, {"file", "fonts/" + std::to_string(i) + ".json"}, {"size", e.at("size")}});
    });
    game["fonts"] = fonts;

    json shaders = json::array();
    each_indexed(m.value("shaders", json::array()), "shader", manifest_path, [&](const json& e, int i) {
      shaders.push_back({{"index", i},
                         {"name", e.at("name")},
                         {"vertex", "shaders/" + std::to_string(i) + ".vsh"},
                         {"fragment", "shaders/" + std::to_string(i) + ".fsh"}});
      // Unlike sounds and fonts, shader sources are copied right here, so they need no check
      // later. The first letter of the key picks the extension: "vertex" of shader 0 becomes
      // shaders/0.vsh and "fragment" becomes shaders/0.fsh.
      for (const char* k : {"vertex", "fragment"}) {
        std::string src = (assets / e.at(k).get<std::string>()).string();
        tools::write_file((data / "shaders" / (std::to_string(i) + (k[0] == 'v' ? ".vsh" : ".fsh"))).string(), tools::read_text(src));
      }
    });
    game["shaders"] = shaders;

    // Rooms: checked, then copied as they are.
    json rooms = json::array();
    // Maps each room index to its source file, so that a clash can name both files and room_order
    // can be checked.
    std::map<int, std::string> room_files;
    std::set<std::string> room_names;
    for (const json& f : m.at("rooms")) {
      const std::string rel = f.get<std::string>();
      const std::string src = (assets / rel).string();
      json r = tools::read_json(src);
      check_room(r, src);
      // Pictures that a room's layers draw must be in the sprite list.
      for (const json& l : r["layers"]) {
        // A layer can name one picture under "sprite" and more under "sprites"; both are gathered
        // for a single check. A negative number is let through without a lookup.
        std::vector<int> refs;
        if (l.contains("sprite")) refs.push_back(l["sprite"].get<int>());
        for (const json& a : l.value("sprites", json::array())) refs.push_back(a.at("sprite").get<int>());
        for (int ref : refs)
          if (ref >= 0 && !sprite_indices.count(ref))
            tools::fail(src, "layer \"" + l["name"].get<std::string>() + "\" draws sprite " + std::to_string(ref) +
                                 ", which the sprite list does not have");
      }
      int idx = r["index"].get<int>();
      if (room_files.count(idx)) tools::fail(src, "room index " + std::to_string(idx) + " is also used by " + room_files[idx]);
      if (!room_names.insert(r["name"].get<std::string>()).second) tools::fail(src, "another room has the same name");
      room_files[idx] = src;
      const std::string out = "rooms/" + fs::path(rel).filename().string();
      tools::write_json((data / out).string(), r);
      rooms.push_back(out);
    }
    game["rooms"] = rooms;
    json order = m.at("room_order");
    // Works only after the loop above, when room_files holds every room. An entry that is not a
    // whole number is rejected before get<int>() is tried on it.
    for (const json& o : order)
      if (!o.is_number_integer() || !room_files.count(o.get<int>()))
        tools::fail(manifest_path, "room_order names room " + o.dump() + ", which no room file has");
    game["room_order"] = order;
  } catch (const json::exception& e) {
    tools::fail(manifest_path, e.what());
  }

  // Every file that game.json names must be there.
  auto need = [&](const std::string& rel, const std::string& what) {
    if (!fs::exists(data / rel)) tools::fail((data / rel).string(), what + " was not built");
  };
  for (const json& s : game["sprites"])
    for (const json& f : s["frames"]) need(f.get<std::string>(), "sprite frame");
  for (const json& s : game["sounds"]) need(s["file"].get<std::string>(), "sound");
  // The font's table must exist before it can be opened, and the path of its page is known only
  // from inside it. That path is relative to the data folder, like the others.
  auto need_font = [&](const std::string& file) {
    need(file, "font");
    need(tools::read_json((data / file).string())["page"].get<std::string>(), "font page");
  };
  for (const json& s : game["fonts"]) need_font(s["file"].get<std::string>());
  // The default font has no entry in game["fonts"], so the loop above cannot cover it.
  if (m.contains("default_font")) need_font("fonts/default.json");  // found there by the text module

  tools::write_json((data / "game.json").string(), game);
  try {
    // The loaded result is dropped; all that counts is whether the loader throws.
    mv::load_data_folder(data.string());
  } catch (const std::exception& e) {
    fs::remove(data / "game.json");  // never leave a folder behind that looks finished
    tools::fail((data / "game.json").string(), std::string("the engine cannot load it: ") + e.what());
  }
  return 0;
}
