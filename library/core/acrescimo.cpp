/*
 * Appends a piece to a file whole or not at all: AcrescentaInteiro opens the file by path for each
 * call, while AcrescentaNaPasta keeps an ArquivoDaExecucao open through a held folder across
 * calls. Both write the creation prefix only into a file they themselves create, and they count
 * every byte written. If a write falls short, they cut the file back by that count, or remove the
 * file they made.
 */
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
    // The prefix goes in only when this open created the file, and a short prefix write skips the
    // bytes.
    bool ok = !criado || escreve(prefixoAoCriar);
    ok = ok && escreve(bytes);
    if (!ok && escritos > 0) {
        // The end of the file is what this call wrote: cut it off again.
        const std::int64_t tamanho = so.Tamanho(arquivo);
        // The file is cut only when its size covers what was written: a size of 30 with 12 written
        // is cut to 18. A smaller size is left as it is.
        if (tamanho >= static_cast<std::int64_t>(escritos))
            so.Trunca(arquivo, tamanho - static_cast<std::int64_t>(escritos));
    }
    // A failed close also fails the call, so a file created here is removed.
    if (!so.Fecha(arquivo)) ok = false;
    if (!ok && criado) so.ApagaArquivo(caminho);
    // The count includes the prefix, so a 3-byte mark followed by "a\r\n" gives 6.
    if (ok && acrescentados != nullptr) *acrescentados = escritos;
    return ok;
}

bool AcrescentaNaPasta(plataforma::Plataforma& so, plataforma::Arquivo pasta, ArquivoDaExecucao& a,
                       std::string_view bytes, std::string_view prefixoAoCriar, bool refazPerdido,
                       std::size_t* acrescentados, bool* refeito) {
    // The name must still match the identity and size recorded; otherwise the file is closed and
    // marked lost.
    if (a.arquivo != plataforma::kSemArquivo && !so.AindaNaPasta(pasta, a.nome, a.identidade, a.tamanho)) {
        a.Fecha(so);
        a.perdido = true;
    }
    bool novo = false;
    if (a.arquivo == plataforma::kSemArquivo) {
        if (a.perdido && !refazPerdido) return false;
        if (a.perdido) {
            // What now stands at the name is not the run's: a new file takes its place.
            const auto tipo = so.TipoNaPasta(pasta, a.nome);
            if (tipo == plataforma::Plataforma::Tipo::Pasta) return false;
            if (tipo != plataforma::Plataforma::Tipo::Nada && !so.ApagaNaPasta(pasta, a.nome)) return false;
        }
        a.arquivo = so.CriaNaPasta(pasta, a.nome);
        if (a.arquivo == plataforma::kSemArquivo) return false;
        const auto identidade = so.IdentidadeDoArquivo(a.arquivo);
        // Without an identity, later calls could not check the name, so the new file is removed.
        if (!identidade) {
            a.Fecha(so);
            so.ApagaNaPasta(pasta, a.nome);
            return false;
        }
        a.identidade = *identidade;
        a.tamanho = 0;
        if (a.perdido && refeito != nullptr) *refeito = true;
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
        // The prefix is counted here too, keeping tamanho equal to what the next AindaNaPasta
        // check expects.
        a.tamanho += escritos;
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
