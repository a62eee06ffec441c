#pragma once
// The application's JSON value: ordered, so records keep the key order in
// which they are written (profiles, settings) and stay diff-friendly.
#include <nlohmann/json_fwd.hpp>

namespace ombrel {
using Json = nlohmann::ordered_json;
}
