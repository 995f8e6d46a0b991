/*
 * Finds where a line ends for the splitter. The first LF limits the search for a CR, so the
 * earlier of the two is returned: in "ab\r\ncd" that is the CR at offset 2. The result is npos
 * when neither occurs.
 */
#include "linhas.h"

namespace tavro {

std::size_t FimDeLinhaEm(std::string_view t, std::size_t pos) {
    const char* inicio = t.data() + pos;
    const std::size_t n = t.size() - pos;
    const void* lf = std::memchr(inicio, '\n', n);
    const std::size_t ate = lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - inicio) : n;
    const void* cr = std::memchr(inicio, '\r', ate);
    const std::size_t fim = cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - inicio) : ate;
    return fim < n ? pos + fim : std::string_view::npos;
}

}  // namespace tavro
