// What every text-showing node offers, so that code holding a plain Node*
// (a counting action's target) can change its text through dynamic_cast.
#pragma once

#include <string>

namespace engine {

class LabelProtocol {
public:
    virtual ~LabelProtocol() = default;
    virtual void setString(const std::string& text) = 0;
    virtual const std::string& getString() const = 0;
};

}  // namespace engine
