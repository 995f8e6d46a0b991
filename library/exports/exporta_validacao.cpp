// Exports of the filters and validators: thin wrappers over the pure ones,
// and over the code lists of the plain run's input folder.
#include <cstring>
#include <utility>

#include "core/estado.h"
#include "core/vez.h"
#include "fronteira.h"
#include "padrao.h"
#include "platform/plataforma.h"
#include "tavrolib/tavrolib.h"
#include "text/filtros.h"
#include "text/texto.h"
#include "validation/validadores.h"

namespace tavro {
namespace {

template <class F>
TAVRO_BOOL Valida(F&& regra) {
    return Protegido(TAVRO_BOOL{0}, [&] { return static_cast<TAVRO_BOOL>(regra() ? 1 : 0); });
}

void Entrega(char** destino, const std::string& resultado) {
    if (destino == nullptr) return;
    char* novo = plataforma::AlocaTexto(resultado.size() + 1);
    if (novo != nullptr) std::memcpy(novo, resultado.c_str(), resultado.size() + 1);
    if (*destino != nullptr) plataforma::LiberaTexto(*destino);
    *destino = novo;
}

bool NaLista(bool (*valida)(std::string_view, const FonteLista&), std::string EstadoExecucao::*arquivo,
             ListaGuardada ListasDaThread::*guardada, std::string_view nome, std::string_view valor) {
    // In one turn, with the run's own handle of its input folder: a check
    // is one status call (and, when the list changed, its reading), cheaper
    // than a handle of this call's own.
    bool ok = false;
    auto& padrao = Padrao();
    LendoOEstado(padrao.trava, [&] {
        padrao.trava.AfirmaTrancada();
        auto& ex = padrao.execucao;
        const plataforma::Arquivo pasta = ex.Iniciado ? ex.PastaEntrada : plataforma::kSemArquivo;
        ok = valida(valor, FonteLista{ex.*arquivo, padrao.So(), ListasGuardadas().*guardada, false, pasta, nome});
    });
    AparaBufferDeListas();  // outside the library's turn: only this thread's buffer
    return ok;
}

}  // namespace
}  // namespace tavro

using tavro::Texto;
using tavro::Valida;

extern "C" {

TAVRO_API void TAVRO_CALL RemoveAlfaInvalid(char** destino, const char* texto) {
    tavro::Protegido([&] { tavro::Entrega(destino, tavro::RemoveAlfa(Texto(texto))); });
}
TAVRO_API void TAVRO_CALL RemoveNumInvalid(char** destino, const char* texto) {
    tavro::Protegido([&] { tavro::Entrega(destino, tavro::RemoveNum(Texto(texto))); });
}

TAVRO_API TAVRO_BOOL TAVRO_CALL IsVIZorududeDate(const char* d) {
    return Valida([&] { return tavro::DataValidaDeAnoQualquer(Texto(d)); });
}
TAVRO_API TAVRO_BOOL TAVRO_CALL vCPF(const char* v) {
    return Valida([&] { return tavro::CPFValido(Texto(v)); });
}
TAVRO_API TAVRO_BOOL TAVRO_CALL vCNPJ(const char* v) {
    return Valida([&] { return tavro::CNPJValido(Texto(v)); });
}
TAVRO_API TAVRO_BOOL TAVRO_CALL vUF(const char* v) {
    return Valida([&] { return tavro::UFValida(Texto(v)); });
}
TAVRO_API TAVRO_BOOL TAVRO_CALL vCEP_UF(const char* cep, const char* uf) {
    return Valida([&] { return tavro::CEPValidoParaUF(Texto(cep), Texto(uf)); });
}
// The version as record 10 reads it, under the regional decimal separator
// (read once, in the library's turn, as records read it).
TAVRO_API TAVRO_BOOL TAVRO_CALL vLeiaute(const char* v) {
    return Valida([&] {
        auto& padrao = tavro::Padrao();
        const char decimal = tavro::LendoOEstado(padrao.trava, [&] {
            padrao.trava.AfirmaTrancada();
            return tavro::SeparadoresDoHospedeiro(padrao).decimal;
        });
        return tavro::LeiauteValidoComDecimal(Texto(v), decimal);
    });
}
TAVRO_API TAVRO_BOOL TAVRO_CALL vCST(const char* v) {
    return Valida([&] { return tavro::CSTValido(Texto(v)); });
}
// The code lists of the input directory of the latest start, looked up in
// one turn through the run's own handle of that folder (see NaLista).
TAVRO_API TAVRO_BOOL TAVRO_CALL vCOD_CFOP(const char* v) {
    return Valida([&] {
        return tavro::NaLista(tavro::CFOPValido, &tavro::EstadoExecucao::ArqCFOP, &tavro::ListasDaThread::cfop,
                              "cfop.res", Texto(v));
    });
}
TAVRO_API TAVRO_BOOL TAVRO_CALL vCOD_NCM(const char* v) {
    return Valida([&] {
        return tavro::NaLista(tavro::NCMValido, &tavro::EstadoExecucao::ArqNCM, &tavro::ListasDaThread::ncm, "ncm.res",
                              Texto(v));
    });
}
TAVRO_API TAVRO_BOOL TAVRO_CALL vInd_tipo_frete(const char* v) {
    return Valida([&] { return tavro::TipoFreteValido(Texto(v)); });
}
TAVRO_API TAVRO_BOOL TAVRO_CALL vFunc_Reg(const char* v) {
    return Valida([&] { return tavro::FuncaoRegistroValida(Texto(v)); });
}
TAVRO_API TAVRO_BOOL TAVRO_CALL vxJust(const char* justificativa, const char* funcao) {
    return Valida([&] { return tavro::JustificativaValida(Texto(justificativa), Texto(funcao)); });
}
TAVRO_API TAVRO_BOOL TAVRO_CALL vtpNF(const char* v) {
    return Valida([&] { return tavro::TipoNFValido(Texto(v)); });
}
// The record type is not looked at: only the current invoice's function.
TAVRO_API TAVRO_BOOL TAVRO_CALL vItemNF(const char* /*tipo_registro*/) {
    return Valida([] {
        auto& padrao = tavro::Padrao();
        return tavro::LendoOEstado(padrao.trava, [&] {
            padrao.trava.AfirmaTrancada();
            return tavro::ItemPermitidoNaNF(padrao.nota.FuncaoNFAtual);
        });
    });
}
TAVRO_API TAVRO_BOOL TAVRO_CALL vSerie_NFVC(const char* v) {
    return Valida([&] { return tavro::SerieNFVCValida(Texto(v)); });
}
TAVRO_API TAVRO_BOOL TAVRO_CALL vEntrega_Domicilio(const char* v) {
    return Valida([&] { return tavro::EntregaDomicilioValida(Texto(v)); });
}
TAVRO_API TAVRO_BOOL TAVRO_CALL vRealiza_Venda_Prazo(const char* v) {
    return Valida([&] { return tavro::VendaPrazoValida(Texto(v)); });
}
TAVRO_API TAVRO_BOOL TAVRO_CALL vTipo_Receita(const char* v) {
    return Valida([&] { return tavro::TipoReceitaValido(Texto(v)); });
}

}  // extern "C"
