// An ordered list of text lines kept in one buffer: the messages of the
// record being processed. Each line is kept followed by CR LF, the line end
// of the files they go to, so that the whole list is written in one piece.
// Emptying keeps the memory, so a run makes no allocation per report line
// once the buffer has grown.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavro {

class ListaLinhas {
public:
    void push_back(std::string_view linha) {
        char* d = Acrescenta(linha.size());
        if (!linha.empty()) std::memcpy(d, linha.data(), linha.size());
    }
    void emplace_back(std::string_view linha) { push_back(linha); }

    // Adds a line of `n` bytes and returns where to write them.
    [[gnu::always_inline]] inline char* Acrescenta(std::size_t n) {
        const std::size_t inicio = tamanho_;
        if (capacidade_ - tamanho_ < n + kFim.size()) Cresce(n + kFim.size());
        tamanho_ += n + kFim.size();
        fins_.push_back(inicio + n);
        texto_[inicio + n] = kFim[0];
        texto_[inicio + n + 1] = kFim[1];
        return texto_.get() + inicio;
    }

    // Builds a line in place: append to the returned text, then Fecha().
    std::string& Abre() {
        linha_.clear();
        return linha_;
    }
    void Fecha() { push_back(linha_); }

    bool empty() const { return fins_.empty(); }
    std::size_t size() const { return fins_.size(); }
    std::string_view operator[](std::size_t i) const {
        const std::size_t inicio = i == 0 ? 0 : fins_[i - 1] + kFim.size();
        return std::string_view(texto_.get() + inicio, fins_[i] - inicio);
    }
    // Every line, each followed by CR LF.
    std::string_view ComFins() const { return std::string_view(texto_.get(), tamanho_); }
    void clear() {
        tamanho_ = 0;
        fins_.clear();
    }
    // The memory it holds.
    std::size_t Capacidade() const { return capacidade_ + linha_.capacity() + fins_.capacity() * sizeof(std::size_t); }
    // Empties and gives the memory back.
    void Libera() {
        texto_.reset();
        tamanho_ = capacidade_ = 0;
        std::string().swap(linha_);
        std::vector<std::size_t>().swap(fins_);
    }

    class Iterador {
    public:
        Iterador(const ListaLinhas* l, std::size_t i) : l_(l), i_(i) {}
        std::string_view operator*() const { return (*l_)[i_]; }
        Iterador& operator++() {
            ++i_;
            return *this;
        }
        bool operator!=(const Iterador& o) const { return i_ != o.i_; }

    private:
        const ListaLinhas* l_;
        std::size_t i_;
    };
    Iterador begin() const { return {this, 0}; }
    Iterador end() const { return {this, fins_.size()}; }

private:
    static constexpr std::string_view kFim = "\r\n";

    [[gnu::noinline, gnu::cold]] void Cresce(std::size_t mais) {
        const std::size_t nova = std::max(capacidade_ * 2, std::max<std::size_t>(tamanho_ + mais, 256));
        std::unique_ptr<char[]> novo(new char[nova]);
        if (tamanho_ > 0) std::memcpy(novo.get(), texto_.get(), tamanho_);
        texto_ = std::move(novo);
        capacidade_ = nova;
    }

    std::unique_ptr<char[]> texto_;
    std::size_t tamanho_ = 0, capacidade_ = 0;
    std::string linha_;  // the line Abre() hands out
    std::vector<std::size_t> fins_;
};

}  // namespace tavro
