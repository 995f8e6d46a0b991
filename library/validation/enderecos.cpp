// State codes and postal codes (CEP) by state.
#include "text/texto.h"
#include "validadores.h"

namespace tavro {
namespace {

// "EX" is accepted alongside the state codes.
constexpr std::string_view kUFs[] = {"MG", "SP", "RJ", "AL", "AM", "BA", "DF", "MS", "MT", "TO",
                                     "AC", "MA", "RO", "RR", "PE", "RS", "PA", "PB", "CE", "GO",
                                     "SC", "ES", "AP", "PI", "RN", "SE", "PR", "EX"};

// Accepted CEP prefixes (the number in the CEP's first three characters), inclusive.
struct FaixaCEP {
    std::string_view uf;
    int de, ate;
};
// DF and GO share 700 to 769, so the prefix cannot tell them apart. AM is split in two around RR's
// 693, and SP starts at prefix "010".
constexpr FaixaCEP kFaixas[] = {
    {"SP", 10, 199},  {"RJ", 200, 289}, {"ES", 290, 299}, {"MG", 300, 399}, {"BA", 400, 489}, {"SE", 490, 499},
    {"PE", 500, 569}, {"AL", 570, 579}, {"PB", 580, 589}, {"RN", 590, 599}, {"CE", 600, 639}, {"PI", 640, 649},
    {"MA", 650, 659}, {"PA", 660, 688}, {"AP", 689, 689}, {"AM", 690, 692}, {"AM", 694, 698}, {"RR", 693, 693},
    {"AC", 699, 699}, {"DF", 700, 769}, {"GO", 700, 769}, {"TO", 770, 779}, {"MT", 780, 788}, {"RO", 789, 789},
    {"MS", 790, 799}, {"PR", 800, 879}, {"SC", 880, 899}, {"RS", 900, 999},
};

}  // namespace

// The code is uppercased and trimmed before the lookup, so " sp " is accepted; an all-blank code
// trims to empty and matches nothing.
bool UFValida(std::string_view uf) {
    if (uf.empty()) return false;
    const std::string maiuscula = Maiusculas(uf);
    const std::string_view codigo = SemBrancos(maiuscula);
    for (auto u : kUFs)
        if (codigo == u) return true;
    return false;
}

// Checks run in this order and the first failure is returned. Both the first three characters and
// the whole CEP must parse, and the CEP's value must exceed 1000000. Characters 6 to 8 must leave
// three after trimming. Only then is the prefix tested against the state's ranges: "30123456" with
// "MG" has prefix 301, within 300 to 399, and gives Nenhum.
Motivo MotivoDoCEP(std::string_view cep, std::string_view uf) {
    if (EmBranco(cep)) return Motivo::EmBranco;
    const auto prefixo = LeInteiro(cep.substr(0, 3));
    const auto numero = LeInteiro(cep);
    if (!prefixo || !numero) return Motivo::NaoSoDigitos;
    if (*numero <= 1000000) return Motivo::ValorBaixo;
    const std::string_view final = cep.size() >= 6 ? cep.substr(5, 3) : std::string_view();
    if (SemBrancos(final).size() != 3) return Motivo::QuantidadeDigitos;
    bool ufConhecida = false;
    for (const auto& f : kFaixas) {
        // uf is compared exactly, without the uppercasing UFValida applies, so "mg" counts as an
        // unknown state.
        if (uf != f.uf) continue;
        ufConhecida = true;
        if (*prefixo >= f.de && *prefixo <= f.ate) return Motivo::Nenhum;
    }
    // Tells a CEP in another state's range apart from a state with no ranges at all, such as "EX".
    return ufConhecida ? Motivo::CEPDeOutraUF : Motivo::UFDesconhecida;
}

bool CEPValidoParaUF(std::string_view cep, std::string_view uf) { return MotivoDoCEP(cep, uf) == Motivo::Nenhum; }

}  // namespace tavro
