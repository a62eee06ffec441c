#pragma once
#include "services/ValueStore.h"

#include <map>
#include <nlohmann/json.hpp>
#include <string>

// A store in memory that can be told to refuse writes, as a full or broken
// settings store would.
class MemoryStore final : public ombrel::app::ValueStore {
public:
    ombrel::Json get(std::string_view name, const ombrel::Json &fallback) const override
    {
        auto it = values.find(std::string(name));
        return it == values.end() ? fallback : it->second;
    }
    bool set(std::string_view name, const ombrel::Json &value) override
    {
        ++attempts;
        if (refuseAll || (refuseNext > 0 && refuseNext--))
            return false;
        ++writes;
        values[std::string(name)] = value;
        return true;
    }

    std::map<std::string, ombrel::Json> values;
    int attempts = 0;
    int writes = 0;
    int refuseNext = 0;
    bool refuseAll = false;
};
