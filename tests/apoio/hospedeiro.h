// Support of the tests that use the library as a host does, through the
// shared library only: the tests' folder (pasta.h) and a reader of whole
// lines.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pasta.h"
#include "registros.h"
#include "tavrolib/tavrolib.h"

namespace tavro::teste {

// Lines of a file without its byte-order mark; every line must end in CR LF
// (a cut line at the end is a failure).
inline std::vector<std::string> LinhasInteiras(const std::string& bytes) {
    std::vector<std::string> r;
    std::size_t i = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    while (i < bytes.size()) {
        const std::size_t f = bytes.find("\r\n", i);
        if (f == std::string::npos) {
            ADD_FAILURE() << "a cut line at the end: " << bytes.substr(i);
            break;
        }
        r.push_back(bytes.substr(i, f - i));
        i = f + 2;
    }
    return r;
}

// The tests of hosts: the folder and the messages, through the shared library only.
using Hospedeiro = ComPasta;

}  // namespace tavro::teste
