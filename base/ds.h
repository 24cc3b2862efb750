#pragma once
// Data structures: the priority queue the ranking uses and the maps of asynchronous
// results. They are referred to by number, as the engine's are.
#include <string>

#include "base/value.h"

namespace mv {

int ds_priority_create();
void ds_priority_destroy(int id);
void ds_priority_add(int id, const Value& value, double priority);
/// Removes and returns the entry of lowest priority. Among priorities equal within 1e-08
/// the earliest entry wins; the last entry then moves into the slot it leaves.
Value ds_priority_delete_min(int id);
Value ds_priority_find_min(int id);
double ds_priority_size(int id);
bool ds_priority_empty(int id);
bool ds_priority_exists(int id);

int ds_map_create();
void ds_map_destroy(int id);
bool ds_map_exists(int id, const std::string& key);
void ds_map_set(int id, const std::string& key, const Value& v);
inline void ds_map_add(int id, const std::string& key, const Value& v) { ds_map_set(id, key, v); }
/// The value under `key`, undefined when absent.
Value ds_map_find_value(int id, const std::string& key);
double ds_map_size(int id);
bool ds_map_is_map(int id);
/// The map as JSON text.
std::string json_encode(int map);

/// The map of the asynchronous event being delivered (-1 outside one).
int async_load();
/// Used by the modules that deliver asynchronous events.
void set_async_load(int map);

/// Frees every structure (a fresh engine).
void ds_reset();

}  // namespace mv
