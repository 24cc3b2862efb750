/*
 * Keeps priority queues and string-keyed maps in one store and hands out integer ids for them.
 * Both kinds draw ids from the same counter, so a queue and a map never share a number. Most
 * operations on an unknown id throw through queue() or map_of(), whereas destroying one does
 * nothing. Entries sit in plain vectors, so finding a minimum or a key is a linear scan.
 */
#include "base/ds.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "base/error.h"

namespace mv {

namespace {
struct Entry {
  Value value;
  double priority;
};
struct Store {
  std::map<int, std::vector<Entry>> queues;
  std::map<int, std::vector<std::pair<std::string, Value>>> maps;  // insertion order kept
  int next = 0;
  int async = -1;
};
Store& store() {
  static Store s;
  return s;
}
std::vector<Entry>& queue(int id) {
  auto it = store().queues.find(id);
  // runtime_error does not return, so the end iterator is never dereferenced.
  if (it == store().queues.end()) runtime_error("priority queue " + std::to_string(id) + " does not exist");
  return it->second;
}
auto& map_of(int id) {
  auto it = store().maps.find(id);
  if (it == store().maps.end()) runtime_error("map " + std::to_string(id) + " does not exist");
  return it->second;
}
constexpr double kTieEpsilon = 1e-08;
}  // namespace

int ds_priority_create() {
  int id = store().next++;
  // Indexing the std::map is what creates the empty queue.
  store().queues[id];
  return id;
}
void ds_priority_destroy(int id) { store().queues.erase(id); }
bool ds_priority_exists(int id) { return store().queues.count(id) > 0; }
void ds_priority_add(int id, const Value& v, double p) { queue(id).push_back({v, p}); }

// Requires a non-empty queue to give a usable slot; both callers test that first. A later entry
// wins only if it is lower by more than the epsilon: priorities 5, 3, 3 give slot 1.
static size_t min_slot(const std::vector<Entry>& q) {
  size_t best = 0;
  for (size_t i = 1; i < q.size(); ++i)
    if (q[i].priority < q[best].priority - kTieEpsilon) best = i;
  return best;
}

Value ds_priority_delete_min(int id) {
  auto& q = queue(id);
  if (q.empty()) return Value();
  size_t slot = min_slot(q);
  Value v = q[slot].value;
  // Filling the hole from the back avoids shifting but changes the order that decides ties. With
  // a, b, c, d at priorities 1, 2, 2, 2, removing a leaves d, b, c, so d comes out next.
  q[slot] = std::move(q.back());
  q.pop_back();
  return v;
}
Value ds_priority_find_min(int id) {
  auto& q = queue(id);
  return q.empty() ? Value() : q[min_slot(q)].value;
}
double ds_priority_size(int id) { return static_cast<double>(queue(id).size()); }
bool ds_priority_empty(int id) { return queue(id).empty(); }

int ds_map_create() {
  int id = store().next++;
  store().maps[id];
  return id;
}
void ds_map_destroy(int id) { store().maps.erase(id); }
bool ds_map_is_map(int id) { return store().maps.count(id) > 0; }
bool ds_map_exists(int id, const std::string& key) {
  for (auto& [k, v] : map_of(id))
    if (k == key) return true;
  return false;
}
// Overwriting in place keeps the key's original position, which json_encode later writes out, and
// keeps keys unique.
void ds_map_set(int id, const std::string& key, const Value& v) {
  auto& m = map_of(id);
  for (auto& [k, old] : m)
    if (k == key) { old = v; return; }
  m.emplace_back(key, v);
}
Value ds_map_find_value(int id, const std::string& key) {
  // Unlike ds_map_exists, a missing map is no error here and reads as undefined.
  if (!ds_map_is_map(id)) return Value();
  for (auto& [k, v] : map_of(id))
    if (k == key) return v;
  return Value();
}
double ds_map_size(int id) { return static_cast<double>(map_of(id).size()); }

std::string json_encode(int id) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (auto& [k, v] : map_of(id)) {
    if (v.is_number()) {
      double d = v.num();
      // Whole numbers are written without a fraction, as string() writes them.
      if (!std::isfinite(d)) j[k] = nullptr;
      else if (d == std::floor(d) && std::fabs(d) < 1e15) j[k] = static_cast<long long>(d);
      else j[k] = d;
    } else if (v.is_string()) {
      j[k] = *v.as_string();
    } else {
      // Values that are neither number nor string become null, so the key still appears.
      j[k] = nullptr;
    }
  }
  return j.dump();
}

int async_load() { return store().async; }
// Stores only the id; destroying that map does not reset it.
void set_async_load(int map) { store().async = map; }

// Ids restart at 0, so numbers held from before may come to name new structures.
void ds_reset() { store() = Store{}; }

}  // namespace mv
