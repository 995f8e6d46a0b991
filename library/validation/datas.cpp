// Date checks: DD/MM/AAAA, and DD/MM/AAAA HH:MM:SS. Each piece is read by
// position through LeInteiro; the separators are not looked at.
#include "text/texto.h"
#include "validadores.h"

namespace tavro {
namespace {

// Characters `inicio` (counting from 1) to inicio+tamanho-1, or what of them exists.
std::string_view Pedaco(std::string_view s, std::size_t inicio, std::size_t tamanho) {
    // inicio counts from 1; a start past the end gives empty, and inicio 0 wraps around and also
    // gives empty. substr clips the length, so Pedaco("1/2", 2, 2) is "/2".
    if (inicio - 1 >= s.size()) return {};
    return s.substr(inicio - 1, tamanho);
}

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool Bissexto(int ano) { return (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0; }

int DiasDoMes(int mes, int ano) {
    constexpr int dias[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // mes must already be 1 to 12; DiaMesAno checks this before calling.
    return mes == 2 && Bissexto(ano) ? 29 : dias[mes - 1];
}

bool DiaMesAno(int dia, int mes, int ano) {
    // Years 1 to 9999 keep the year within the four digits EscreveData writes.
    if (ano < 1 || ano > 9999 || mes < 1 || mes > 12) return false;
    return dia >= 1 && dia <= DiasDoMes(mes, ano);
}

// A year as the layouts write it: four digits, from 1900 on. "07" would be
// read as the year 7 and written 0007.
bool AnoDoLeiaute(std::string_view d, int ano) {
    // Positions 7 to 10 must hold four characters, all digits, even when LeInteiro accepted that
    // piece.
    const std::string_view pedaco = Pedaco(d, 7, 4);
    if (pedaco.size() != 4 || ano < kPrimeiroAno) return false;
    for (const char c : pedaco)
        if (c < '0' || c > '9') return false;
    return true;
}

// Day, month and year come from positions 1-2, 4-5 and 7-10, whatever the separators are. All
// three must parse and form a real day: 29/02 passes only in a leap year.
std::optional<DataLida> LeDataDeAnoQualquer(std::string_view d) {
    if (EmBranco(d)) return std::nullopt;
    const auto dia = LeInteiro(Pedaco(d, 1, 2));
    const auto mes = LeInteiro(Pedaco(d, 4, 2));
    const auto ano = LeInteiro(Pedaco(d, 7, 4));
    if (!dia || !mes || !ano || !DiaMesAno(*dia, *mes, *ano)) return std::nullopt;
    return DataLida{.ano = *ano, .mes = *mes, .dia = *dia};
}

}  // namespace

// Adds the layout's year form to the calendar check, so a two-digit year, or one before
// kPrimeiroAno, is rejected.
std::optional<DataLida> LeData(std::string_view d) {
    const auto r = LeDataDeAnoQualquer(d);
    if (!r || !AnoDoLeiaute(d, r->ano)) return std::nullopt;
    return r;
}

// Accepts any year from 1 to 9999 in any form LeInteiro reads, without the four-digit rule.
bool DataValidaDeAnoQualquer(std::string_view data) { return LeDataDeAnoQualquer(data).has_value(); }

// The time sits at positions 12-13, 15-16 and 18-19, after a valid layout date. 24:00:00 is
// accepted as the end of the day; 24:00:01 is not.
std::optional<DataLida> LeDataHora(std::string_view d) {
    auto r = LeData(d);
    if (!r) return std::nullopt;
    const auto hora = LeInteiro(Pedaco(d, 12, 2));
    const auto minuto = LeInteiro(Pedaco(d, 15, 2));
    const auto segundo = LeInteiro(Pedaco(d, 18, 2));
    if (!hora || !minuto || !segundo) return std::nullopt;
    const bool valida =
        *hora == 24 ? *minuto == 0 && *segundo == 0
                    : *hora >= 0 && *hora <= 23 && *minuto >= 0 && *minuto <= 59 && *segundo >= 0 && *segundo <= 59;
    if (!valida) return std::nullopt;
    r->hora = *hora;
    r->minuto = *minuto;
    r->segundo = *segundo;
    return r;
}

bool DataValida(std::string_view data) { return LeData(data).has_value(); }
bool ValidaDataHora(std::string_view d) { return LeDataHora(d).has_value(); }

// Writes no terminator: 10 bytes, or 19 with the time, so `t` needs that much room. The year goes
// out in two pairs, so 1999 becomes "19" then "99"; each pair keeps only its value's last two
// digits.
std::size_t EscreveData(const DataLida& d, bool comHora, char* t) {
    const auto dois = [t](std::size_t em, int v) {
        t[em] = static_cast<char>('0' + v / 10 % 10);
        t[em + 1] = static_cast<char>('0' + v % 10);
    };
    dois(0, d.dia);
    t[2] = '/';
    dois(3, d.mes);
    t[5] = '/';
    dois(6, d.ano / 100);
    dois(8, d.ano % 100);
    if (!comHora) return 10;
    t[10] = ' ';
    dois(11, d.hora);
    t[13] = ':';
    dois(14, d.minuto);
    t[16] = ':';
    dois(17, d.segundo);
    return 19;
}

}  // namespace tavro
