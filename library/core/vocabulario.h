// The vocabulary every part of the library shares, apart from any run's
// state: a record type's counters, the layouts, the run's types in their
// order, what keeps a value from the file, a record's outcome as data and
// its messages' kinds, and the limits of a trailer and of a file. The
// records, the catalogue and the checker speak it; the run's state
// (estado.h) holds values of it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tavrolib/tavrolib.h"

namespace tavro {

struct TRegistroStat {
    std::string Nome;
    std::int32_t OK = 0;
    std::int32_t Erros = 0;
    std::int32_t Obs = 0;
    bool Obrigatorio = false;
};

// What keeps a value from reaching the file in any form: an amount that
// does not read, digits holding a letter or another character that is not
// the punctuation of numbers, or a number longer than its field (cut, it
// would be another number).
enum class Defeito : std::uint8_t { Nenhum, ValorIlegivel, CaractereInvalido, ValorLongo };

// The layouts. A record 10 or 90 is written the same way in both; the
// other records belong to one layout's invoices.
enum class Leiaute : std::uint8_t { Ambos, CAT10207, CAT9807 };
inline constexpr std::size_t kNumLeiautes = 3;

// The record types of a run, in the order of TabRegistros: every type of the
// export list, ascending.
inline constexpr const char* kTipos[] = {
#define TAVRO_TIPO(t) #t,
#include "tipos.inc"
#undef TAVRO_TIPO
};
inline constexpr int kNumTipos = static_cast<int>(std::size(kTipos));

// What a message of a record is: an error, an observation, the error of a
// blank field that must be filled, or a write to the run's files that
// failed (the record's line did not reach the file). The values are those
// of the public header's TAVRO_MENSAGEM_*.
enum class TipoDeMensagem : std::uint8_t { Erro = 0, Observacao = 1, NaoPreenchido = 2, Escrita = 3 };

// What became of one record, as data: accepted or not, and each of its
// errors, then each of its observations, as the error file writes them.
struct MensagemDoDesfecho {
    std::int32_t codigo = 0;  // the message's leading "-N"; 0 when it has none
    std::int32_t campo = 0;   // from 1; 0: the record as a whole
    TipoDeMensagem tipo = TipoDeMensagem::Erro;
    std::string rotulo;  // the field's label, without padding
    std::string texto;   // as the error file writes it, after its "\t  "
};
struct Desfecho {
    bool aceito = false;
    std::vector<MensagemDoDesfecho> mensagens;  // the first `quantas`; the rest is kept for reuse
    std::size_t quantas = 0;
    // The bytes the record's line takes in the output file (UTF-8, CR LF
    // included), written or not; 0 when the record made no line.
    std::uint32_t bytesDaLinha = 0;
    void Limpa() {
        aceito = false;
        quantas = 0;
        bytesDaLinha = 0;
    }
    // A message more, with the code its check gave it.
    MensagemDoDesfecho& Acrescenta(std::int32_t codigo, std::string_view texto, std::int32_t campo, TipoDeMensagem tipo,
                                   std::string_view rotulo) {
        if (mensagens.size() <= quantas) mensagens.emplace_back();
        MensagemDoDesfecho& m = mensagens[quantas++];
        m.codigo = codigo;
        m.campo = campo;
        m.tipo = tipo;
        m.rotulo.assign(rotulo);
        m.texto.assign(texto);
        return m;
    }
};

// What a trailer can hold: five digits per count, and for the CAT 98/07 sum
// 17 characters, 99999999999999,99.
inline constexpr std::int32_t kMaximoPorTipo = 99999;
inline constexpr std::int64_t kSomaNFVCMaximaCentavos = 9999999999999999;

// What a CAT 98/07 file may hold, and what its records leave free for the
// trailer: the longest record 90, "90|99999|99999|99999|99999999999999,99"
// and its CR LF, is 40 bytes.
inline constexpr std::uint64_t kLimiteArquivoCat9807 = TAVROLIB_LIMITE_ARQUIVO_CAT9807;
inline constexpr std::uint64_t kReservaDoTrailerCat9807 = 40;

// What an error or observation of a record is beyond its text: the code of
// the check that made it, the field it concerns (0: the record) and its kind.
struct MarcaDaMensagem {
    std::int32_t codigo = 0;
    std::int32_t campo = 0;
    TipoDeMensagem tipo = TipoDeMensagem::Erro;
};

// Index of the type in TabRegistros, or -1: read from its two digits, with
// no name compared.
inline constexpr auto kIndicePorTipo = [] {
    std::array<signed char, 100> t{};
    t.fill(-1);
    for (int i = 0; i < kNumTipos; ++i)
        t[static_cast<std::size_t>((kTipos[i][0] - '0') * 10 + (kTipos[i][1] - '0'))] = static_cast<signed char>(i);
    return t;
}();
constexpr int IndiceRegistro(std::string_view tipo) {
    if (tipo.size() != 2 || tipo[0] < '0' || tipo[0] > '9' || tipo[1] < '0' || tipo[1] > '9') return -1;
    return kIndicePorTipo[static_cast<std::size_t>((tipo[0] - '0') * 10 + (tipo[1] - '0'))];
}

static_assert([] {
    for (int i = 0; i < kNumTipos; ++i)
        if (IndiceRegistro(kTipos[i]) != i) return false;
    return IndiceRegistro("00") == -1 && IndiceRegistro("11") == -1 && IndiceRegistro("2") == -1 &&
           IndiceRegistro("2x") == -1;
}());

}  // namespace tavro
