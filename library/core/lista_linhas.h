// An ordered list of text lines kept in one buffer: the messages of the
// record being processed. Each line is kept followed by CR LF, the line end
// of the files they go to, so that the whole list is written in one piece.
// Emptying keeps the memory, so a run makes no allocation per report line
// once the buffer has grown.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace tavro {

class ListaLinhas {
public:
    void push_back(std::string_view linha) {
        texto_.append(linha);
        Fecha();
    }
    void emplace_back(std::string_view linha) { push_back(linha); }

    // Adds a line of `n` bytes and returns where to write them.
    char* Acrescenta(std::size_t n) {
        const std::size_t inicio = texto_.size();
        texto_.resize(inicio + n + kFim.size());
        fins_.push_back(inicio + n);
        std::memcpy(texto_.data() + inicio + n, kFim.data(), kFim.size());
        return texto_.data() + inicio;
    }

    // Builds a line in place: append to the returned text, then Fecha().
    std::string& Abre() { return texto_; }
    void Fecha() {
        fins_.push_back(texto_.size());
        texto_.append(kFim);
    }

    bool empty() const { return fins_.empty(); }
    std::size_t size() const { return fins_.size(); }
    std::string_view operator[](std::size_t i) const {
        const std::size_t inicio = i == 0 ? 0 : fins_[i - 1] + kFim.size();
        return std::string_view(texto_).substr(inicio, fins_[i] - inicio);
    }
    // Every line, each followed by CR LF.
    std::string_view ComFins() const { return texto_; }
    void clear() {
        texto_.clear();
        fins_.clear();
    }
    // The memory it holds.
    std::size_t Capacidade() const { return texto_.capacity() + fins_.capacity() * sizeof(std::size_t); }
    // Empties and gives the memory back.
    void Libera() {
        std::string().swap(texto_);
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
    std::string texto_;
    std::vector<std::size_t> fins_;
};

}  // namespace tavro
