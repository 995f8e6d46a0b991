#include "acrescimo.h"

namespace tavro {

bool AcrescentaInteiro(plataforma::Plataforma& so, const std::string& caminho, std::string_view bytes,
                       std::string_view prefixoAoCriar, std::size_t* acrescentados) {
    bool criado = false;
    const plataforma::Arquivo arquivo = so.AbreParaAcrescentar(caminho, criado);
    if (arquivo == plataforma::kSemArquivo) return false;

    std::size_t escritos = 0;
    const auto escreve = [&](std::string_view parte) {
        const std::size_t n = so.Escreve(arquivo, parte);
        escritos += n;
        return n == parte.size();
    };
    bool ok = !criado || escreve(prefixoAoCriar);
    ok = ok && escreve(bytes);
    if (!ok && escritos > 0) {
        // The end of the file is what this call wrote: cut it off again.
        const std::int64_t tamanho = so.Tamanho(arquivo);
        if (tamanho >= static_cast<std::int64_t>(escritos))
            so.Trunca(arquivo, tamanho - static_cast<std::int64_t>(escritos));
    }
    if (!so.Fecha(arquivo)) ok = false;
    if (!ok && criado) so.ApagaArquivo(caminho);
    if (ok && acrescentados != nullptr) *acrescentados = escritos;
    return ok;
}

}  // namespace tavro
