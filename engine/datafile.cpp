/*
 * Turns game.json and the room files it names into asset tables and room definitions, then
 * installs them together. load_data_folder fills local tables through slot, builds rooms with
 * parse_room and checks the room order before it replaces assets() and calls set_rooms. Optional
 * fields go through get_or, required ones through at(), which throws when the key is missing.
 * Library errors and BadNumber carry no path, so they are caught and rethrown as DataFileError
 * with one in front.
 */
#include "engine/datafile.h"

#include <fstream>
#include <limits>
#include <type_traits>
#include <nlohmann/json.hpp>

#include "base/assets.h"
#include "engine/runtime.h"

namespace mv {

using nlohmann::json;

namespace {

json read_json(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DataFileError(path + ": cannot be opened");
  try {
    return json::parse(in);
  } catch (const json::exception& e) {
    throw DataFileError(path + ": " + e.what());
  }
}

// A number that is out of range for what it counts.
struct BadNumber : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A number as an int: a fraction is cut to its whole part, and a number an int cannot
// hold is refused (the library's own conversion would take it unchecked).
int whole(const json& v) {
  // A double holds both limits of an int exactly, so they lose nothing here.
  constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  if (v.is_number_unsigned()) {
    // A larger value falls through to the throw at the end: 3000000000 is refused, not wrapped.
    if (v.get<uint64_t>() <= static_cast<uint64_t>(hi)) return static_cast<int>(v.get<uint64_t>());
  } else if (v.is_number_integer()) {
    int64_t n = v.get<int64_t>();
    if (n >= lo && n <= hi) return static_cast<int>(n);
  } else if (v.is_number_float()) {
    double d = v.get<double>();
    // The range is tested first because casting a double that an int cannot hold is undefined. The
    // cast cuts towards zero: 2.9 gives 2 and -2.9 gives -2.
    if (d >= lo && d <= hi) return static_cast<int>(d);
  } else {
    return v.get<int>();  // not a number: the library's type error names what it is
  }
  throw BadNumber("number out of range: " + v.dump());
}

// A missing key and a null both give the default; a value of the wrong type throws. The default's
// type picks T, so a default of 0 reads through whole() and cuts fractions, while 0.0 keeps them.
template <class T>
T get_or(const json& j, const char* key, T def) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return def;
  if constexpr (std::is_same_v<T, int>) {
    return whole(*it);
  } else if constexpr (std::is_same_v<T, std::vector<int>>) {
    // For anything but an array the library's conversion throws and names the type it found.
    if (!it->is_array()) return it->get<T>();
    T out;
    for (const json& e : *it) out.push_back(whole(e));
    return out;
  } else {
    return it->get<T>();
  }
}

// The placement fields an instance and an asset sprite of a room layer share.
void read_placement(const json& j, Placement& p) {
  p.x = get_or(j, "x", 0.0);
  p.y = get_or(j, "y", 0.0);
  p.xscale = get_or(j, "xscale", 1.0);
  p.yscale = get_or(j, "yscale", 1.0);
  p.angle = get_or(j, "angle", 0.0);
  p.alpha = get_or(j, "alpha", 1.0);
  p.colour = get_or(j, "colour", 0xFFFFFF);
  p.image_index = get_or(j, "image_index", 0.0);
}

// The entry of an asset table at the index an entry names: a whole number from 0 to
// 100000 that no earlier entry of the table took. The index is reported as written.
template <class Vec>
auto& slot(Vec& v, const json& entry, const char* table, const std::string& where) {
  const json& index = entry.at("index");
  // Checked before the conversion to size_t, which would turn a negative number into a huge one.
  // 3.0 is refused too, as JSON parses it as a float.
  if (!index.is_number_integer() || index.get<long long>() < 0 || index.get<long long>() > 100000)
    throw DataFileError(where + ": " + table + ": bad index " + index.dump());
  size_t i = index.get<size_t>();
  // Entries may come in any order and leave gaps: index 5 in an empty table makes six slots and
  // marks only the last. Growing can move the table, so a returned reference holds until the next
  // call at most.
  if (i >= v.size()) v.resize(i + 1);
  if (v[i].present) throw DataFileError(where + ": " + table + ": index " + index.dump() + " is listed twice");
  v[i].present = true;
  return v[i];
}

// A room needs an index and a name, a layer its name, and a placed item its object or sprite;
// other fields have defaults. where is the room file's path, used in messages.
RoomDef parse_room(const json& j, const std::string& where) {
  RoomDef r;
  r.index = whole(j.at("index"));
  r.name = j.at("name").get<std::string>();
  r.width = get_or(j, "width", 2048.0);
  r.height = get_or(j, "height", 1152.0);
  r.speed = get_or(j, "speed", 60.0);
  r.persistent = get_or(j, "persistent", false);
  r.background_colour = get_or(j, "background_colour", 0);
  r.clear_display = get_or(j, "clear_display", true);
  r.creation_code = get_or(j, "creation_code", std::string());
  r.views_enabled = get_or(j, "views_enabled", false);
  if (auto it = j.find("views"); it != j.end()) {
    for (const json& v : *it) {
      ViewDef vd;
      vd.visible = get_or(v, "visible", true);
      vd.x = get_or(v, "x", 0.0);
      vd.y = get_or(v, "y", 0.0);
      // A view is as large as its room by default, so the room's width and height must be read
      // before the views.
      vd.w = get_or(v, "w", r.width);
      vd.h = get_or(v, "h", r.height);
      vd.port_x = get_or(v, "port_x", 0.0);
      vd.port_y = get_or(v, "port_y", 0.0);
      vd.port_w = get_or(v, "port_w", 2048.0);
      vd.port_h = get_or(v, "port_h", 1152.0);
      r.views.push_back(vd);
    }
  }
  if (auto it = j.find("layers"); it != j.end()) {
    for (const json& l : *it) {
      LayerDef ld;
      ld.name = l.at("name").get<std::string>();
      ld.depth = get_or(l, "depth", 0.0);
      ld.visible = get_or(l, "visible", true);
      std::string kind = get_or(l, "kind", std::string("instances"));
      if (kind == "instances") ld.kind = LayerDef::Kind::instances;
      else if (kind == "background") ld.kind = LayerDef::Kind::background;
      else if (kind == "assets") ld.kind = LayerDef::Kind::assets;
      else throw DataFileError(where + ": layer " + ld.name + ": unknown kind '" + kind + "'");
      // These fields, and the instances and sprites lists below, are read whatever the layer's
      // kind.
      ld.sprite = get_or(l, "sprite", -1);
      ld.colour = get_or(l, "colour", 0xFFFFFF);
      ld.alpha = get_or(l, "alpha", 1.0);
      ld.htiled = get_or(l, "htiled", false);
      ld.vtiled = get_or(l, "vtiled", false);
      ld.stretch = get_or(l, "stretch", false);
      ld.x = get_or(l, "x", 0.0);
      ld.y = get_or(l, "y", 0.0);
      ld.hspeed = get_or(l, "hspeed", 0.0);
      ld.vspeed = get_or(l, "vspeed", 0.0);
      if (auto ii = l.find("instances"); ii != l.end()) {
        for (const json& p : *ii) {
          PlacedInstance pi;
          pi.object = whole(p.at("object"));
          read_placement(p, pi);
          pi.image_speed = get_or(p, "image_speed", 1.0);
          pi.creation_code = get_or(p, "creation_code", std::string());
          ld.instances.push_back(pi);
        }
      }
      if (auto si = l.find("sprites"); si != l.end()) {
        for (const json& s : *si) {
          LayerDef::AssetSprite a;
          a.sprite = whole(s.at("sprite"));
          read_placement(s, a);
          ld.sprites.push_back(a);
        }
      }
      r.layers.push_back(std::move(ld));
    }
  }
  return r;
}

}  // namespace

void load_data_folder(const std::string& dir_in) {
  std::string dir = dir_in;
  // File names are appended straight to dir, hence the slash. An empty dir is left alone, and its
  // files are looked up in the working directory.
  if (!dir.empty() && dir.back() != '/') dir += '/';
  const std::string path = dir + "game.json";
  json g = read_json(path);
  // Filled locally, so that a failure while reading leaves the current tables and rooms as they
  // were.
  AssetTables t;
  t.data_dir = dir;
  try {
    if (!g.contains("sprites")) throw DataFileError(path + ": no sprite table (\"sprites\")");
    for (const json& s : g.at("sprites")) {
      SpriteAsset& a = slot(t.sprites, s, "sprites", path);
      a.name = s.at("name").get<std::string>();
      a.width = whole(s.at("width"));
      a.height = whole(s.at("height"));
      if (a.width < 0 || a.height < 0) throw DataFileError(path + ": sprite " + a.name + ": a size below zero");
      a.xorigin = get_or(s, "xorigin", 0);
      a.yorigin = get_or(s, "yorigin", 0);
      a.frames = s.at("frames").get<std::vector<std::string>>();
      std::string mask = get_or(s, "mask", std::string("box"));
      // Any other word gives a box without an error, unlike an unknown layer kind.
      a.mask = mask == "precise" ? MaskKind::precise : mask == "ellipse" ? MaskKind::ellipse : MaskKind::box;
      // The edges are inclusive pixels, so a 64 by 32 sprite gets 0, 0, 63, 31. A width of 0 gives
      // a right edge of -1, which mask_at treats as no mask.
      auto bbox = get_or(s, "bbox", std::vector<int>{0, 0, a.width - 1, a.height - 1});
      if (bbox.size() != 4) throw DataFileError(path + ": sprite " + a.name + ": bbox needs four numbers");
      a.bbox_left = bbox[0];
      a.bbox_top = bbox[1];
      a.bbox_right = bbox[2];
      a.bbox_bottom = bbox[3];
      a.speed = get_or(s, "speed", 1.0);
    }
    for (const json& s : g.value("sounds", json::array())) {
      SoundAsset& a = slot(t.sounds, s, "sounds", path);
      a.name = s.at("name").get<std::string>();
      a.file = s.at("file").get<std::string>();
      a.stream = get_or(s, "stream", false);
      a.gain = get_or(s, "gain", 1.0);
    }
    for (const json& s : g.value("fonts", json::array())) {
      FontAsset& a = slot(t.fonts, s, "fonts", path);
      a.name = s.at("name").get<std::string>();
      a.file = s.at("file").get<std::string>();
      a.size = get_or(s, "size", 0.0);
    }
    for (const json& s : g.value("shaders", json::array())) {
      ShaderAsset& a = slot(t.shaders, s, "shaders", path);
      a.name = s.at("name").get<std::string>();
      a.vertex = s.at("vertex").get<std::string>();
      a.fragment = s.at("fragment").get<std::string>();
    }
    std::vector<RoomDef> rooms;
    for (const json& r : g.value("rooms", json::array())) {
      std::string file = r.get<std::string>();
      json rj = read_json(dir + file);
      rooms.push_back(parse_room(rj, dir + file));
    }
    std::vector<int> order = get_or(g, "room_order", std::vector<int>{});
    // An entry must match the index field of a loaded room, not its position in the list. An empty
    // order passes.
    for (int idx : order) {
      bool found = false;
      for (auto& r : rooms) found = found || r.index == idx;
      if (!found) throw DataFileError(path + ": room_order names room " + std::to_string(idx) + ", which is not listed");
    }
    // Global state changes from here on. A different data_dir also makes frame_mask drop its
    // cached masks on its next call.
    assets() = std::move(t);
    Engine::get().set_rooms(std::move(rooms), std::move(order));
  } catch (const json::exception& e) {
    // A DataFileError thrown above matches neither handler and passes through with the path it
    // already has.
    throw DataFileError(path + ": " + e.what());
  } catch (const BadNumber& e) {
    throw DataFileError(path + ": " + e.what());
  }
}

}  // namespace mv
