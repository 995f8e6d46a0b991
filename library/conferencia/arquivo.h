// The checker over the file system: the file to check, the code lists and
// the report.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "conferencia.h"
#include "linhas.h"
#include "platform/plataforma.h"

namespace tavro {

// A file on disk as a source of bytes, opened once and read again from its
// start: both readings are of the one file opened, whatever happens to its
// path in between. `caminho` must outlive it.
class FonteArquivo final : public FonteDeBytes {
public:
    FonteArquivo(plataforma::Plataforma& so, const std::string& caminho) : so_(so), caminho_(caminho) {}
    ~FonteArquivo() override { Fecha(); }
    FonteArquivo(const FonteArquivo&) = delete;
    FonteArquivo& operator=(const FonteArquivo&) = delete;

    std::int64_t Le(char* destino, std::size_t n) override;
    bool Rebobina() override;

private:
    void Fecha();

    plataforma::Plataforma& so_;
    const std::string& caminho_;
    plataforma::Arquivo arquivo_ = plataforma::kSemArquivo;
};

// Checks `arquivo` against the lists of `listas` (empty: none, read once),
// handing each finding to `achou` as it is made. Returns the number of
// findings, or -1 with the message for the user in `falha`.
// The file's summary goes to `resumo` when there is one.
std::int64_t ConfereArquivo(plataforma::Plataforma& so, const std::string& arquivo, std::string_view listas,
                            const std::function<void(const Achado&)>& achou, std::string& falha,
                            ResumoDoArquivo* resumo = nullptr);

// The same over bytes in memory.
std::int64_t ConfereBytes(plataforma::Plataforma& so, std::string_view bytes, std::string_view listas,
                          const std::function<void(const Achado&)>& achou, std::string& falha,
                          ResumoDoArquivo* resumo = nullptr);

// The same, writing the report to `relatorio` (empty: none), which may not
// be the checked file; the count is at most INT32_MAX.
std::int32_t ConfereArquivo(plataforma::Plataforma& so, const std::string& arquivo, std::string_view listas,
                            const std::string& relatorio, std::string& falha);

}  // namespace tavro
