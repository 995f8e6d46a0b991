// A finished file read a line at a time, whatever its size: pieces of
// bytes split at each LF, CR LF or lone CR, a line kept up to kMaximoDaLinha
// bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace tavro {

// Of a line longer than this, only its first bytes are kept and checked (a
// finding says so): the longest record is far shorter.
inline constexpr std::size_t kMaximoDaLinha = 1 << 20;

// Where a file's bytes come from. They are read from the start twice: the
// first pass learns the layout from the record types, the second checks.
class FonteDeBytes {
public:
    virtual ~FonteDeBytes() = default;
    // Reads up to `n` bytes: how many (0 at the end), or -1.
    virtual std::int64_t Le(char* destino, std::size_t n) = 0;
    // Back to the first byte; false when it cannot be.
    virtual bool Rebobina() = 0;
};

// Bytes in memory as a source.
class FonteNaMemoria final : public FonteDeBytes {
public:
    explicit FonteNaMemoria(std::string_view bytes) : bytes_(bytes) {}
    std::int64_t Le(char* destino, std::size_t n) override {
        n = std::min(n, bytes_.size() - pos_);
        if (n > 0) std::memcpy(destino, bytes_.data() + pos_, n);
        pos_ += n;
        return static_cast<std::int64_t>(n);
    }
    bool Rebobina() override {
        pos_ = 0;
        return true;
    }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

inline constexpr std::string_view kMarca = "\xEF\xBB\xBF";

// How a line ends: CR LF as the layout wants, LF or CR alone, or not at all
// (the file's last line).
enum class FimDeLinha : std::uint8_t { CRLF, LF, CR, Nenhum };

// The first CR or LF from `pos` on, or npos: two memchr, which scan fast
// even a file with no line end at all.
std::size_t FimDeLinhaEm(std::string_view t, std::size_t pos);

// Splits a stream of bytes, given in pieces, into lines: each LF, CR LF or
// lone CR ends one. A line is handed on as a view of the piece when it lies
// in one, else gathered first.
class DivisorDeLinhas {
public:
    // `linha(conteudo, fim, inicio, depois, cortados)`: the line without its
    // end (at most kMaximoDaLinha bytes of it), how it ends, the offsets of
    // its first byte and of the byte after it, and how many of its bytes
    // were not kept.
    template <class F>
    void Acrescenta(std::string_view pedaco, F&& linha) {
        std::size_t pos = 0;
        if (crPendente_ && !pedaco.empty()) {
            // The CR that ended the last piece: with this LF, a CR LF.
            crPendente_ = false;
            const bool lf = pedaco[0] == '\n';
            Entrega(resto_, lf ? FimDeLinha::CRLF : FimDeLinha::CR, lf ? 2 : 1, linha);
            resto_.clear();
            pos = lf ? 1 : 0;
        }
        while (pos < pedaco.size()) {
            const std::size_t fim = FimDeLinhaEm(pedaco, pos);
            if (fim == std::string_view::npos) {
                Guarda(pedaco.substr(pos));
                return;
            }
            const std::string_view parte = pedaco.substr(pos, fim - pos);
            std::string_view conteudo = parte;
            if (!resto_.empty() || cortados_ > 0) conteudo = Guarda(parte);
            if (pedaco[fim] == '\n') {
                Entrega(conteudo, FimDeLinha::LF, 1, linha);
                pos = fim + 1;
            } else if (fim + 1 == pedaco.size()) {
                // A CR at the piece's end: whether LF follows, the next one tells.
                if (resto_.empty() && cortados_ == 0) Guarda(parte);
                crPendente_ = true;
                return;
            } else {
                const bool lf = pedaco[fim + 1] == '\n';
                Entrega(conteudo, lf ? FimDeLinha::CRLF : FimDeLinha::CR, lf ? 2 : 1, linha);
                pos = fim + (lf ? 2 : 1);
            }
            resto_.clear();
        }
    }

    template <class F>
    void Termina(F&& linha) {
        if (crPendente_)
            Entrega(resto_, FimDeLinha::CR, 1, linha);
        else if (!resto_.empty() || cortados_ > 0)
            Entrega(resto_, FimDeLinha::Nenhum, 0, linha);
        resto_.clear();
        crPendente_ = false;
    }

private:
    // Keeps what fits of a line's bytes; the rest is only counted, so that
    // a file without line ends (what a crash can leave) never fills memory.
    std::string_view Guarda(std::string_view parte) {
        const std::size_t cabe = std::min(parte.size(), kMaximoDaLinha - std::min(kMaximoDaLinha, resto_.size()));
        resto_.append(parte.substr(0, cabe));
        cortados_ += parte.size() - cabe;
        return resto_;
    }

    template <class F>
    void Entrega(std::string_view conteudo, FimDeLinha fim, std::size_t bytesDoFim, F& linha) {
        const std::uint64_t inicio = lidos_;
        lidos_ += conteudo.size() + cortados_ + bytesDoFim;
        const std::uint64_t cortados = cortados_;
        cortados_ = 0;
        linha(conteudo, fim, inicio, lidos_, cortados);
    }

    std::string resto_;
    std::uint64_t cortados_ = 0;
    bool crPendente_ = false;
    std::uint64_t lidos_ = 0;
};

// Reads the source from its start through the splitter.
template <class F>
bool PercorreLinhas(FonteDeBytes& fonte, F&& linha) {
    if (!fonte.Rebobina()) return false;
    constexpr std::size_t kPedaco = 64 * 1024;
    const std::unique_ptr<char[]> buffer(new char[kPedaco]);  // not zero-filled: read into first
    DivisorDeLinhas divisor;
    for (;;) {
        const std::int64_t n = fonte.Le(buffer.get(), kPedaco);
        if (n < 0) return false;
        if (n == 0) break;
        divisor.Acrescenta(std::string_view(buffer.get(), static_cast<std::size_t>(n)), linha);
    }
    divisor.Termina(linha);
    return true;
}

}  // namespace tavro
