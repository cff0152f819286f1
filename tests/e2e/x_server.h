// An X server of the test's own, with no screen (Xvfb), on a display
// number that no other server holds, so that tests run side by side. It is
// ended when the object goes.
#pragma once

#include <memory>
#include <string>

#include "tests/e2e/child_process.h"

namespace clc::e2e {

class XServer {
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Empty if it runs; otherwise why not, for the test's skip.
    const std::string& failure() const { return failure_; }
    // ":n", for DISPLAY.
    const std::string& display() const { return display_; }

private:
    std::unique_ptr<ChildProcess> process_;
    std::string display_;
    std::string failure_;
};

}  // namespace clc::e2e
