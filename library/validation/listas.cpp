#include "listas.h"

#include <cstring>

#include "listas_vetorial.h"

#include "validadores.h"

namespace tavro {

#if TAVRO_BUSCA_X86
bool BuscaSse2(const char* base, const char* fim, std::string_view valor, std::size_t largura, bool pula);
bool BuscaAvx2(const char* base, const char* fim, std::string_view valor, std::size_t largura, bool pula);
#endif

namespace {

// General form, for values the fast scan does not handle (empty, one byte,
// or holding a line-end byte) and for processors without a vector scan:
// walks the lines one by one.
bool ContemLinhaPorLinha(std::string_view dados, std::string_view valor, std::size_t largura, bool pula) {
    const char* p = dados.data();
    const char* fim = p + dados.size();
    if (const void* z = std::memchr(p, kFimDeDados, dados.size())) fim = static_cast<const char*>(z);
    bool primeira = true;
    while (p < fim) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(fim - p)));
        const char* fimLinha = nl != nullptr ? nl : fim;
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(fimLinha - p)));
        const std::string_view texto(p, static_cast<std::size_t>((cr != nullptr ? cr : fimLinha) - p));
        if (!(primeira && pula) && texto.substr(0, largura) == valor) return true;
        primeira = false;
        if (nl == nullptr) break;
        p = nl + 1;
    }
    return false;
}

// The real lists are sorted: a code is looked up by bisection over the
// lines first. Only a hit is trusted, once checked exactly (a line start
// after the header, the whole key, no byte 26 before it); a miss, which an
// unsorted list may also give, goes to the full scan, so every answer is the
// full scan's.
bool AchaPorBisseccao(std::string_view dados, std::string_view valor, std::size_t largura, bool pula, bool semFim) {
    if (dados.empty()) return false;
    const char* base = dados.data();
    std::size_t lo = 0, hi = dados.size();
    if (pula) {
        const void* nl = std::memchr(base, '\n', dados.size());
        if (nl == nullptr) return false;
        lo = static_cast<std::size_t>(static_cast<const char*>(nl) - base) + 1;
    }
    const std::size_t primeira = lo;
    while (lo < hi) {
        // The line that holds the middle byte, from its start.
        std::size_t inicio = lo + (hi - lo) / 2;
        while (inicio > lo && base[inicio - 1] != '\n') --inicio;
        const void* nl = std::memchr(base + inicio, '\n', dados.size() - inicio);
        const std::size_t fim = nl != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nl) - base) : dados.size();
        std::string_view texto(base + inicio, fim - inicio);
        if (const auto cr = texto.find('\r'); cr != std::string_view::npos) texto = texto.substr(0, cr);
        const int c = texto.substr(0, largura).compare(valor);
        if (c == 0) return inicio >= primeira && (semFim || std::memchr(base, kFimDeDados, inicio) == nullptr);
        if (c < 0)
            lo = fim + 1;
        else
            hi = inicio;
    }
    return false;
}

using Busca = bool (*)(const char*, const char*, std::string_view, std::size_t, bool);
Busca buscaForcada = nullptr;
bool forcadaPortavel = false;
bool semBisseccao = false;

#if TAVRO_BUSCA_X86
Busca MelhorBusca() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? BuscaAvx2 : BuscaSse2;
}
#endif

}  // namespace

bool ForcaBuscaParaTeste(const char* nome) {
    buscaForcada = nullptr;
    const std::string_view n = nome != nullptr ? nome : "";
    semBisseccao = nome != nullptr && n != "bisseccao";
    forcadaPortavel = n == "linha" || n == "bisseccao";
    if (nome == nullptr || forcadaPortavel) return true;
#if TAVRO_BUSCA_X86
    if (std::string_view(nome) == "sse2") buscaForcada = BuscaSse2;
    __builtin_cpu_init();
    if (std::string_view(nome) == "avx2" && __builtin_cpu_supports("avx2")) buscaForcada = BuscaAvx2;
#endif
    return buscaForcada != nullptr;
}

bool ListaContem(std::string_view dados, std::string_view valor, std::size_t largura, bool pula, bool semFim) {
    if (valor.size() > largura) return false;
    const bool simples = valor.find_first_of(std::string_view("\r\n\x1a", 3)) == std::string_view::npos;
    if (!semBisseccao && simples && AchaPorBisseccao(dados, valor, largura, pula, semFim)) return true;
#if TAVRO_BUSCA_X86
    if (!forcadaPortavel && valor.size() >= 2 &&
        valor.find_first_of(std::string_view("\r\n\x1a", 3)) == std::string_view::npos) {
        static const Busca melhor = MelhorBusca();
        const Busca busca = buscaForcada != nullptr ? buscaForcada : melhor;
        return busca(dados.data(), dados.data() + dados.size(), valor, largura, pula);
    }
#endif
    return ContemLinhaPorLinha(dados, valor, largura, pula);
}

bool ArquivoDeCodigosContem(const FonteLista& lista, std::string_view valor, std::size_t largura, bool pula) {
    ListaGuardada& g = lista.guardada;
    if (!lista.lida) {
        const bool naPasta = lista.pasta != plataforma::kSemArquivo;
        const std::string nome(lista.nome);
        const auto agora = naPasta                 ? lista.so.VersaoNaPasta(lista.pasta, nome)
                           : lista.caminho.empty() ? std::nullopt
                                                   : lista.so.VersaoDe(lista.caminho);
        if (!agora) {
            g.versao.reset();
            return false;
        }
        if (!g.versao || *g.versao != *agora || g.caminho != lista.caminho) {
            plataforma::VersaoArquivo lida;
            g.versao.reset();
            const bool leu = naPasta ? lista.so.LeNaPasta(lista.pasta, nome, g.buffer, &lida)
                                     : lista.so.LeArquivo(lista.caminho, g.buffer, &lida);
            if (!leu) return false;
            g.caminho = lista.caminho;
            g.versao = lida;
            g.dados = FimDosDados(g.buffer);
        }
    }
    return ListaContem(g.buffer.Conteudo().substr(0, g.dados), valor, largura, pula, true);
}

std::size_t FimDosDados(const plataforma::Buffer& lista) {
    const void* fim = std::memchr(lista.dados.get(), kFimDeDados, lista.tamanho);
    return fim != nullptr ? static_cast<std::size_t>(static_cast<const char*>(fim) - lista.dados.get()) : lista.tamanho;
}

bool CFOPValido(std::string_view v, const FonteLista& lista) { return ArquivoDeCodigosContem(lista, v, 4, true); }
bool NCMValido(std::string_view v, const FonteLista& lista) { return ArquivoDeCodigosContem(lista, v, 8, false); }

}  // namespace tavro
