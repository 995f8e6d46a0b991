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

bool AcrescentaNaPasta(plataforma::Plataforma& so, plataforma::Arquivo pasta, ArquivoDaExecucao& a,
                       std::string_view bytes, std::string_view prefixoAoCriar, bool refazPerdido,
                       std::size_t* acrescentados) {
    if (a.arquivo != plataforma::kSemArquivo && !so.TemNome(a.arquivo)) {
        a.Fecha(so);
        a.perdido = true;
    }
    bool novo = false;
    if (a.arquivo == plataforma::kSemArquivo) {
        if (a.perdido && !refazPerdido) return false;
        a.arquivo = so.CriaNaPasta(pasta, a.nome);
        if (a.arquivo == plataforma::kSemArquivo) return false;
        a.perdido = false;
        novo = true;
    }
    std::size_t escritos = 0;
    const auto escreve = [&](std::string_view parte) {
        const std::size_t n = so.Escreve(a.arquivo, parte);
        escritos += n;
        return n == parte.size();
    };
    if ((!novo || escreve(prefixoAoCriar)) && escreve(bytes)) {
        if (acrescentados != nullptr) *acrescentados = escritos;
        return true;
    }
    if (novo) {
        // The file this call made goes again: the next write makes it anew.
        a.Fecha(so);
        so.ApagaNaPasta(pasta, a.nome);
    } else if (escritos > 0) {
        // The end of the file is what this call wrote: cut it off again.
        const std::int64_t tamanho = so.Tamanho(a.arquivo);
        if (tamanho >= static_cast<std::int64_t>(escritos))
            so.Trunca(a.arquivo, tamanho - static_cast<std::int64_t>(escritos));
    }
    return false;
}

}  // namespace tavro
