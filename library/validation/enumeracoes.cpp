// The layouts' fixed value sets: compared byte for byte, as received.
#include <initializer_list>

#include "text/texto.h"
#include "validadores.h"

namespace tavro {
namespace {

// A blank value never matches. The comparison is exact, so " 1" and "i" are rejected.
bool UmDe(std::string_view v, std::initializer_list<std::string_view> valores) {
    if (EmBranco(v)) return false;
    for (auto x : valores)
        if (v == x) return true;
    return false;
}

}  // namespace

// Only "1,00", with a comma.
bool LeiauteValido(std::string_view v) { return UmDe(v, {"1,00"}); }

// With decimal '.', "1.00" becomes "1,00" and passes, while "1,00" itself is rejected by the comma
// check below.
bool LeiauteValidoComDecimal(std::string_view v, char decimal) {
    if (decimal == ',') return LeiauteValido(v);
    // Under another decimal separator the host types "1.00", as record 10 reads it.
    if (v.find(',') != std::string_view::npos) return false;
    // Every decimal character is replaced, so "1.0.0" becomes "1,0,0" and fails the comparison.
    std::string noArquivo(v);
    for (char& c : noArquivo)
        if (c == decimal) c = ',';
    return LeiauteValido(noArquivo);
}
bool FuncaoRegistroValida(std::string_view v) { return UmDe(v, {"I", "R", "C"}); }
bool TipoNFValido(std::string_view v) { return UmDe(v, {"0", "1"}); }
bool SerieNFVCValida(std::string_view v) { return UmDe(v, {"1", "2", "3"}); }
bool EntregaDomicilioValida(std::string_view v) { return UmDe(v, {"1", "2"}); }
bool VendaPrazoValida(std::string_view v) { return UmDe(v, {"1", "2"}); }
bool TipoReceitaValido(std::string_view v) { return UmDe(v, {"1", "2", "3"}); }

// At least three characters: an origin digit 0 to 2, then a tax code from the list. Anything after
// the third character is not looked at, so "0001" is accepted.
bool CSTValido(std::string_view v) {
    if (EmBranco(v) || v.size() < 3) return false;
    if (v[0] != '0' && v[0] != '1' && v[0] != '2') return false;
    const std::string_view tributacao = v.substr(1, 2);
    for (std::string_view c : {"00", "10", "20", "30", "40", "41", "50", "51", "60", "70", "90"})
        if (tributacao == c) return true;
    return false;
}

// Unlike the other sets, this one is parsed as a number by LeInteiro, so any text it reads as 0 or
// 1 passes.
bool TipoFreteValido(std::string_view v) {
    if (EmBranco(v)) return false;
    const auto n = LeInteiro(v);
    return n && (*n == 0 || *n == 1);
}

// Only function "C" or "c" requires a justification; under any other function a blank one passes.
bool JustificativaValida(std::string_view justificativa, std::string_view funcao) {
    return !((funcao == "C" || funcao == "c") && EmBranco(justificativa));
}

// Uppercasing makes "c" count as "C"; nothing is trimmed, so " C" is still allowed.
bool ItemPermitidoNaNF(std::string_view funcaoNF) { return Maiusculas(funcaoNF) != "C"; }

}  // namespace tavro
