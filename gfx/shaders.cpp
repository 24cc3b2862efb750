// Shader programs of the data file: compiled on first use, uniforms and samplers looked up
// by name into handles that stay valid headless, values sent only while their shader is set.
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "base/assets.h"
#include "gfx/internal.h"

namespace mv {
namespace gfx {
namespace {

// Whether a compile was attempted is kept apart from its result, since id 0 alone could mean
// either not tried or failed. A shader that fails is thus read and reported once, not at every
// draw.
struct Program {
  bool tried = false;
  int id = 0;  // backend program, 0 when it failed
};

// What the game holds is the index of one of these. It can be made before any program exists; the
// location is filled in by resolve when first needed.
struct Handle {
  int shader = -1;
  std::string name;
  bool sampler = false;
  // True with a location of -1 means looked up and not found, which is not looked up again.
  bool resolved = false;
  int location = -1;  // uniform location or sampler unit
};

struct Shaders {
  std::string data_dir;
  std::map<int, Program> programs;
  std::vector<Handle> handles;  // uniform and sampler handles, id = index
};
Shaders& sh() {
  static Shaders s;
  return s;
}

// Read as binary, so the bytes arrive unchanged. ok says only that the file opened: an empty file
// gives true and an empty text.
std::string read_text(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// After a change of data folder the programs are forgotten, but the handles stay in place and are
// only marked for a new lookup, because the game may still hold their indexes.
void check_dir() {
  if (sh().data_dir != assets().data_dir) {
    sh().programs.clear();
    for (auto& h : sh().handles) h.resolved = false;
    sh().data_dir = assets().data_dir;
  }
}

// With no asset or no drawing it returns 0 before marking anything as tried, so a shader asked for
// too early can still compile later.
int program_of(int shader) {
  check_dir();
  const ShaderAsset* a = shader_asset(shader);
  if (!a || !drawing()) return 0;
  Program& p = sh().programs[shader];
  if (p.tried) return p.id;
  // Set before the files are read, so that a missing file counts as an attempt as well.
  p.tried = true;
  bool ok1, ok2;
  std::string vs = read_text(assets().data_dir + a->vertex, ok1);
  std::string fs = read_text(assets().data_dir + a->fragment, ok2);
  if (!ok1 || !ok2) {
    std::fprintf(stderr, "marivelle: shader %d (%s): cannot read %s; drawing without it\n", shader, a->name.c_str(),
                 (!ok1 ? a->vertex : a->fragment).c_str());
    return 0;
  }
  std::string log;
  p.id = backend().program_create(vs, fs, log);
  if (!p.id)
    std::fprintf(stderr, "marivelle: shader %d (%s) does not compile; drawing without it:\n%s\n", shader,
                 a->name.c_str(), log.c_str());
  return p.id;
}

// The same shader, name and kind give the same index, so asking every frame does not grow the
// list. The name is not checked against the program: a misspelt one gets a handle too, and its
// values are dropped later.
int handle_for(int shader, const std::string& name, bool sampler) {
  if (!shader_asset(shader)) return -1;
  auto& hs = sh().handles;
  for (size_t i = 0; i < hs.size(); ++i)
    if (hs[i].shader == shader && hs[i].sampler == sampler && hs[i].name == name) return static_cast<int>(i);
  hs.push_back({shader, name, sampler, false, -1});
  return static_cast<int>(hs.size()) - 1;
}

// The location (or unit) of a handle in the current program, -1 when it has none.
int resolve(int handle) {
  auto& hs = sh().handles;
  if (handle < 0 || handle >= static_cast<int>(hs.size())) return -1;
  Handle& h = hs[handle];
  // A location belongs to one program, so a handle of another shader than the current one must not
  // reach the backend.
  if (h.shader != st().shader) return -1;
  if (!h.resolved) {
    int prog = program_of(h.shader);
    // Set only after program_of, whose check_dir may clear this flag on every handle, this one
    // included.
    h.resolved = true;
    h.location = !prog ? -1 : h.sampler ? backend().sampler_unit(prog, h.name) : backend().uniform_location(prog, h.name);
  }
  return h.location;
}

// n is 1 to 4, the size of f. The drawing test must come before resolve: otherwise a headless call
// would store -1 as the handle's final location.
void set_f(int handle, int n, const double* v) {
  if (st().shader < 0 || !drawing()) return;
  int loc = resolve(handle);
  if (loc < 0) return;
  float f[4];
  for (int i = 0; i < n; ++i) f[i] = static_cast<float>(v[i]);
  backend().uniform_f(loc, n, f);
}

}  // namespace

// Handles go too, and numbering starts again at 0, so indexes obtained before must be asked for
// again.
void shaders_reset() { sh() = Shaders{}; }

}  // namespace gfx

using namespace gfx;

// A number without an asset becomes -1, which selects the backend's program 0. A shader that fails
// to compile also sends 0 but stays the current one in the state, so shader_current still reports
// it.
void shader_set(int shader) {
  if (!shader_asset(shader)) shader = -1;
  st().shader = shader;
  if (drawing()) backend().set_shader(shader >= 0 ? program_of(shader) : 0);
}
void shader_reset() { shader_set(-1); }
int shader_current() { return st().shader; }
// While drawing, asking compiles the shader if that has not been tried; headless, having an asset
// is enough.
bool shader_is_compiled(int shader) {
  if (!shader_asset(shader)) return false;
  return drawing() ? program_of(shader) != 0 : true;
}
int shader_get_uniform(int shader, const std::string& name) { return handle_for(shader, name, false); }
void shader_set_uniform_f(int u, double v0) {
  double v[1] = {v0};
  set_f(u, 1, v);
}
void shader_set_uniform_f(int u, double v0, double v1) {
  double v[2] = {v0, v1};
  set_f(u, 2, v);
}
void shader_set_uniform_f(int u, double v0, double v1, double v2) {
  double v[3] = {v0, v1, v2};
  set_f(u, 3, v);
}
void shader_set_uniform_f(int u, double v0, double v1, double v2, double v3) {
  double v[4] = {v0, v1, v2, v3};
  set_f(u, 4, v);
}
int shader_get_sampler_index(int shader, const std::string& name) { return handle_for(shader, name, true); }
void texture_set_stage(int sampler, int texture) {
  if (st().shader < 0 || !drawing()) return;
  int unit = resolve(sampler);
  // Refuses -1, for a sampler not found, and unit 0 as well, so this call never changes the
  // texture on unit 0.
  if (unit <= 0) return;
  // The texture is a handle from sprite_get_texture, not a backend number. One that resolves to 0
  // leaves the unit as it was.
  if (int tex = texture_handle_resolve(texture)) backend().sampler_texture(unit, tex);
}

}  // namespace mv
