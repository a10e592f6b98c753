#pragma once

#include "core/errors.h"

#include <memory>

namespace deduvere {

// An interface with one implementation in use: the program registers the desktop's at start,
// tests their own. Service names, in unavailableText(), what the coach reads when none is.
template <typename Service>
class RegisteredService {
public:
    static Service& instance() {
        if (!slot())
            throw AppError(Service::unavailableText());
        return *slot();
    }

    static void setInstance(std::unique_ptr<Service> service) { slot() = std::move(service); }

private:
    static std::unique_ptr<Service>& slot() {
        static std::unique_ptr<Service> service;
        return service;
    }
};

} // namespace deduvere
