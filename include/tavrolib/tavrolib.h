/*
 * Tavrolib: the Nota Fiscal Paulista file writer.
 *
 * A host calls the library once per record, between Inicia_NF_Paulista and
 * Finaliza_NF_Paulista. Every record is cleaned, validated and either appended
 * to "VIZorudude.txt" (accepted) or reported in "erro_VIZorudude.txt"
 * (rejected, or accepted with observations); Finaliza_NF_Paulista writes the
 * statistics to "log_VIZorudude.txt". All three files go to the output
 * directory given at the start.
 *
 * Conventions of every function below:
 *
 *  1. Texts. Every argument is a pointer to a zero-terminated string of 8-bit
 *     characters in the Windows-1252 code page. NULL is the empty text. Any
 *     byte and any length may be passed; the library only reads an argument
 *     during the call and never keeps, changes or frees it.
 *     Paths (folders and files) are in the system's code page: on Windows
 *     the ANSI code page, which cannot name every folder; a host must not
 *     let its string conversion best-fit a path ("Ω" becoming "O", another
 *     folder). The runs a host holds (Tavro*, below) take UTF-8 paths and
 *     reach any folder.
 *  2. Numbers travel as texts with the regional decimal separator (a run a
 *     host holds may say it sends the Brazilian form: TavroDefineNumeros). On Linux
 *     and other POSIX systems that is always the Brazilian comma, whatever
 *     the environment's locale; Windows reads its regional settings, only to
 *     read what the host sends. The other of "," and "." may group the
 *     integer digits in threes, and only where it cannot be a decimal point:
 *     with the decimal separator present or with two of them ("1.234,56",
 *     "1.234.567"; "1.500" is not guessed). Blanks, letters and "R$" are
 *     dropped. An amount is rounded half away from zero on its digits as
 *     typed ("2,675" with two decimals is "2,68") and written with the
 *     decimal comma and no grouping whatever the settings, as the tax
 *     authority reads it; the trailer's sum and the log's percentages too.
 *     A value reaches the file as the host sent it, cleaned, or the record
 *     is refused: a number of digits drops only blanks, ".", "-", "(", ")"
 *     and "+", and anything else in it is "-95"; a number or an amount
 *     longer than its field is "-91", never cut; a date needs a year of
 *     four digits from 1900 on (IsVIZorududeDate keeps its looser rule);
 *     once record 10 was accepted, a CAT 98/07 invoice issued outside its
 *     period is "-90" (a CAT 102/07 one gets an observation).
 *  3. Results. Inicia_NF_Paulista and every RegistroNN_* return 0 (accepted)
 *     or -1 (not accepted, or no run started); no other value occurs.
 *     Validators return a one-byte Boolean, TAVRO_BOOL: 1 valid, 0 not. Read
 *     only that byte.
 *  4. Filters return their text through an out-parameter allocated with the
 *     allocator shared with the host (malloc on Linux and other POSIX
 *     systems, CoTaskMemAlloc on Windows); see RemoveAlfaInvalid.
 *  5. Nothing fails out of the library: no exception, no abort. A file that
 *     cannot be written is reported to the user ("Erro ao tentar escrever no
 *     arquivo " and the path) and the call goes on. A record whose line could
 *     not be written to "VIZorudude.txt" is not accepted: it returns -1, is
 *     reported in the error file with "-97   Registro não gravado: erro ao
 *     escrever no arquivo de saída", counts as an error in the log and
 *     changes no state (a record 20 then opens no invoice).
 *  6. Threads. Every function may be called from any thread. The run and
 *     record functions and vItemNF (which reads the invoice state) take
 *     turns under one lock, so records sent from several threads are each
 *     written whole and once, in the order the turns come; the validators
 *     and the filters run in parallel, but vCOD_CFOP and vCOD_NCM, which
 *     check their code in a turn (against the run's input folder; each
 *     thread keeps its list in memory, read again when its file changes),
 *     and vLeiaute, which reads the regional decimal separator in one.
 *     These functions keep one run at a time per process (a host may hold
 *     runs of its own besides: see below). Messages raised in a call reach the
 *     handler (DefineTratadorMensagem) once the call has released the lock,
 *     in the order raised: the handler may call any function and wait for
 *     any thread; an exception it throws is ignored. A thread cannot be
 *     cancelled inside a call: a cancellation asked for during a call acts
 *     as it returns (or in the handler), so a loop of records stops at its
 *     next call. Every function works from a thread's exit destructors
 *     (thread_local, pthread keys), and from the process's exit handlers
 *     whatever the order they were registered in. The functions are not async-signal-safe; one called from
 *     a signal handler that interrupted its own thread inside the library
 *     returns -1 (or does nothing). The library's state outlives every
 *     thread: a process may exit while its threads call it. In a child of
 *     fork() the parent's run is dropped: its records and
 *     Finaliza_NF_Paulista get "Erro. Esta execução pertence ao processo que
 *     a iniciou", and the child may start a run of its own. Once the library
 *     has held a run it stays loaded until the process ends: dlclose or
 *     FreeLibrary leaves it in memory, so a host that unloads it and loads
 *     it again finds its run going on, and its folder's lock is never
 *     orphaned.
 *  7. Calling convention: __stdcall on 32-bit Windows (bind by plain name),
 *     the platform's C convention elsewhere. A 32-bit x86 build of another
 *     system made with TAVRO_STDCALL defined (the library and its hosts
 *     alike) uses __stdcall too, as the Windows DLL does: the project's own
 *     32-bit tests run so.
 *  8. Output file encoding: each line is converted from Windows-1252 to UTF-8
 *     as it is written, after a UTF-8 byte-order mark; the error file and the
 *     log stay Windows-1252.
 *  9. The output folder. Inicia_NF_Paulista opens the output folder and the
 *     lists' folder once (a link in the path given is followed then); every
 *     file of the run is reached through them, so a later change of working
 *     directory, rename or link never redirects the run, and a path of any
 *     length the system can open works ("Erro. Caminho longo demais: " and
 *     the path otherwise). The three files are created new and held open
 *     from their first write to the end of the run; before each append the
 *     name must still stand for the file with the bytes the run wrote: the
 *     output file removed, renamed away, replaced or cut mid-run rejects the
 *     later records with -97, the error file or the log is made new at its
 *     name with a message. A folder that is there but cannot be opened gets
 *     "Erro. Não foi possível abrir o diretório de saída: " (or "de
 *     entrada: "), the folder and the system's reason. The output
 *     folder is locked for the run: a second start on that folder from another process, while the
 *     run goes on, shows "Erro. Outra execução está em andamento no
 *     diretório de saída " and the folder, and returns -1. The lock ends
 *     with Finaliza_NF_Paulista or with the process, however it ends
 *     (POSIX: flock on the folder itself, or on a ".VIZorudude.trava" inside
 *     a folder that may be written but not read; Windows: a hidden
 *     ".VIZorudude.trava" in the folder, gone when the lock ends). A folder
 *     that cannot be locked stops the start ("Erro. Não foi possível
 *     bloquear o diretório de saída: "), unless its file system has no
 *     locks. A refused start leaves the busy folder alone: later records
 *     write their -0 block to the fallback file. At the start, a link, a
 *     FIFO or a socket at one of the three names is removed (never
 *     followed); a folder there stops the start. The three files are written
 *     only when they are regular files, never through a link at their name;
 *     anything else there is a failed write.
 *     The code lists are read only when they are regular files (a FIFO or a
 *     device counts as missing), and reading never blocks. After any call
 *     the library keeps at most 1 MB of buffers for the calling thread.
 */
#ifndef TAVROLIB_TAVROLIB_H
#define TAVROLIB_TAVROLIB_H

#include <stdint.h>

#if defined(_WIN32)
#  if defined(TAVROLIB_BUILD)
#    define TAVRO_API /* the DLL's .def file lists the exports by their plain names */
#  else
#    define TAVRO_API __declspec(dllimport)
#  endif
#  if defined(_M_IX86) || defined(__i386__)
#    define TAVRO_CALL __stdcall
#  else
#    define TAVRO_CALL
#  endif
#else
#  if defined(TAVROLIB_BUILD)
#    define TAVRO_API __attribute__((visibility("default")))
#  else
#    define TAVRO_API
#  endif
#  if defined(__i386__) && defined(TAVRO_STDCALL)
#    define TAVRO_CALL __attribute__((stdcall))
#  else
#    define TAVRO_CALL
#  endif
#endif

/* The most bytes a CAT 98/07 "VIZorudude.txt" may hold, by the tax
 * authority's limit of 500 KB per file. A record that would take the file
 * past it (less 40 bytes kept for the trailer) is rejected with "-93". */
#define TAVROLIB_LIMITE_ARQUIVO_CAT9807 500000

/* One-byte Boolean of the validators: 1 valid, 0 not. */
typedef unsigned char TAVRO_BOOL;

#ifdef __cplusplus
extern "C" {
#endif

/* ===================== Run ===================== */

/* Version of the library interface: always 101. */
TAVRO_API int32_t TAVRO_CALL Info_Versao(void);

/* Starts a run. Checks that both directories exist and that the input
 * directory holds "cfop.res" and "ncm.res" (a message box names what is
 * missing), replaces the three files of an earlier run and resets the
 * counters. Returns 0, or -1 when a check failed or a run is already going
 * on (then silently, leaving that run untouched). A file of an earlier run
 * that cannot be deleted also stops the start, with "Erro. Não foi possível
 * apagar o arquivo de uma execução anterior: " and its path. */
TAVRO_API int32_t TAVRO_CALL Inicia_NF_Paulista(const char *diretorio_saida,
                                                const char *diretorio_entrada);

/* Ends the run: writes "log_VIZorudude.txt". Does nothing without a run. */
TAVRO_API void TAVRO_CALL Finaliza_NF_Paulista(void);

/* ===================== Records =====================
 * Each takes the record's fields in layout order and returns 0 when the
 * record was accepted and its line appended to "VIZorudude.txt", -1 when it
 * was rejected (see "erro_VIZorudude.txt") or no run was started.
 *
 * Besides each record's own checks, and reported after them:
 *  - After a rejected record 20, the records of that invoice (30 to 60 after
 *    a CAT 102/07 one, 21 and 22 after a CAT 98/07 one) are rejected with
 *    "-99   Registro20 da NF rejeitado: este registro não foi gravado" until
 *    a record 20 of that layout is accepted or a new run starts, so that they
 *    never land under the previous invoice.
 *  - No trailer value is ever written cut: a record 20, 21, 22, 30, 40, 50
 *    or 60 is rejected when 99999 records of its type were already accepted
 *    in the run, and a CAT 98/07 record 20 whose total would take the sum
 *    past 99999999999999,99, each with "-98   Limite do Registro90
 *    excedido: este registro não foi gravado" (after -99 when both apply).
 *
 * Every value reaches the file in the one form the tax authority reads, or
 * its record is rejected:
 *  - An amount that does not read (a minus sign, "/" or ":", two decimal
 *    separators, "15.00" under a decimal comma, "1,00" under a decimal
 *    point) gets "-94   Valor numérico inválido :: " and the value as
 *    received; a field of digits holding "/", ":" or "," gets "-95   Campo
 *    numérico com caractere inválido :: " and the value.
 *  - A CPF or CNPJ (the issuer in record 10, the recipient, the carrier, the
 *    buyer) loses its blanks, ".", "/" and "-" and must then be 11 digits of
 *    a valid CPF or 14 of a valid CNPJ (record 10: a CNPJ), not one digit
 *    repeated; it is written as those digits. Anything else not blank
 *    ("ISENTO", a CPF of 10 digits that lost its leading zero) gets the
 *    record's own message for that field (-6, -19, -4, -18).
 *  - A date that passes its check is written DD/MM/AAAA (DD/MM/AAAA
 *    HH:MM:SS for the CAT 102/07 record 20's), nothing after it: "01-12-2026"
 *    is written 01/12/2026. Record 10 whose start date is after its end date
 *    gets "-92   Data Inicial posterior à Data Final".
 *  - A text loses its leading blanks, control characters and the bytes
 *    Windows-1252 leaves unassigned: "! Venda" is written "Venda".
 *  - One layout per file: the first accepted record of one layout's own
 *    types fixes the run's; a record of the other gets "-96   Registro de
 *    outro leiaute: o arquivo é do leiaute CAT 102/07" (or "CAT 98/07").
 *  - A CAT 98/07 record whose line would take "VIZorudude.txt" past
 *    TAVROLIB_LIMITE_ARQUIVO_CAT9807 bytes less 40 (kept for the trailer)
 *    gets "-93   Limite de 500 KB do arquivo excedido: este registro não foi
 *    gravado".
 * These come after the record's own checks: -95 and -94 in field order,
 * then -96, -99, -98 and -93. */

/* Header, both layouts: layout version ("1,00"), issuer CNPJ, start and end
 * date (DD/MM/AAAA). */
TAVRO_API int32_t TAVRO_CALL Registro10_CAT10207(const char *versao, const char *cnpj,
                                                 const char *data_inicio, const char *data_fim);

/* CAT 102/07 invoice header. An accepted one opens the invoice that records
 * 30 to 60 belong to; function "C" (cancellation) makes them be refused. */
TAVRO_API int32_t TAVRO_CALL Registro20_CAT10207(
    const char *funcao, const char *justificativa, const char *natureza_operacao,
    const char *serie, const char *numero, const char *data_emissao,
    const char *data_saida_entrada, const char *tipo_nf, const char *cfop,
    const char *ie_substituto, const char *inscricao_municipal,
    const char *cnpj_cpf_destinatario, const char *razao_social, const char *logradouro,
    const char *numero_endereco, const char *complemento, const char *bairro,
    const char *municipio, const char *uf, const char *cep, const char *pais,
    const char *telefone, const char *ie_destinatario);

/* CAT 102/07 invoice item. */
TAVRO_API int32_t TAVRO_CALL Registro30_CAT10207(
    const char *codigo_produto, const char *descricao, const char *ncm,
    const char *unidade, const char *quantidade, const char *valor_unitario,
    const char *valor_total_bruto, const char *cst, const char *aliquota_icms,
    const char *aliquota_ipi, const char *valor_ipi);

/* CAT 102/07 invoice totals; at most one per invoice. */
TAVRO_API int32_t TAVRO_CALL Registro40_CAT10207(
    const char *base_icms, const char *valor_icms, const char *base_icms_st,
    const char *valor_icms_st, const char *valor_produtos, const char *valor_frete,
    const char *valor_seguro, const char *valor_desconto, const char *valor_ipi,
    const char *outras_despesas, const char *valor_total_nf,
    const char *valor_servicos_nao_icms, const char *aliquota_iss, const char *valor_iss);

/* CAT 102/07 transport data; at most one per invoice. Freight mode "0" or "1". */
TAVRO_API int32_t TAVRO_CALL Registro50_CAT10207(
    const char *modalidade_frete, const char *cnpj_cpf, const char *razao_social,
    const char *inscricao_estadual, const char *endereco, const char *municipio,
    const char *uf, const char *placa, const char *uf_placa, const char *quantidade_volumes,
    const char *especie, const char *marca, const char *numeracao,
    const char *peso_liquido, const char *peso_bruto);

/* CAT 102/07 additional data; at most one per invoice. */
TAVRO_API int32_t TAVRO_CALL Registro60_CAT10207(const char *dados_fatura,
                                                 const char *informacoes_fisco,
                                                 const char *informacoes_contribuinte);

/* CAT 102/07 trailer: counts of accepted records 20 to 60, computed by the
 * library. Also reports each mandatory record type (10, 20, 90) that has no
 * accepted record, whatever the trailer's own result. */
TAVRO_API int32_t TAVRO_CALL Registro90_CAT10207(void);

/* CAT 98/07 consumer-sale invoice header. An accepted one adds its invoice
 * total (field 22), in exact cents, to the sum that Registro90_CAT9807
 * writes; a total that was accepted but does not read as a number (such as
 * "15/00") adds nothing, and the record still returns 0. The address
 * complement (field 10) is a text of up to 60 characters, like the delivery
 * complement (field 28). */
TAVRO_API int32_t TAVRO_CALL Registro20_CAT9807(
    const char *serie, const char *subserie, const char *numero, const char *data_emissao,
    const char *data_saida, const char *cpf_cnpj, const char *nome, const char *logradouro,
    const char *numero_endereco, const char *complemento, const char *bairro,
    const char *municipio, const char *uf, const char *cep, const char *telefone,
    const char *valor_produtos, const char *valor_desconto, const char *valor_frete,
    const char *valor_seguro, const char *outras_despesas,
    const char *descricao_outras_despesas, const char *valor_total,
    const char *info_contribuinte, const char *info_fisco, const char *entrega_domicilio,
    const char *entrega_logradouro, const char *entrega_numero,
    const char *entrega_complemento, const char *entrega_bairro,
    const char *entrega_municipio, const char *entrega_uf, const char *venda_prazo,
    const char *preco_vista, const char *preco_final, const char *quantidade_parcelas);

/* CAT 98/07 item. */
TAVRO_API int32_t TAVRO_CALL Registro21_CAT9807(
    const char *numero_item, const char *codigo_produto, const char *tipo_receita,
    const char *descricao, const char *unidade, const char *quantidade,
    const char *valor_unitario, const char *valor_total);

/* CAT 98/07 instalment: value and due date (DD/MM/AAAA). */
TAVRO_API int32_t TAVRO_CALL Registro22_CAT9807(const char *valor_parcela,
                                                const char *data_vencimento);

/* CAT 98/07 trailer: counts of accepted records 20, 21, 22 and the sum of
 * the accepted invoice totals, computed by the library; mandatory-type
 * reports as in Registro90_CAT10207. */
TAVRO_API int32_t TAVRO_CALL Registro90_CAT9807(void);

/* ===================== Filters =====================
 * Both store in *destino a new zero-terminated text: the input without the
 * characters the filter drops. The previous value of *destino, when not
 * NULL, is released first, with the same shared allocator. So initialise the
 * variable to NULL, pass its address on every call, and release it once at
 * the end:
 *   C:       char *s = NULL; RemoveNumInvalid(&s, "R$ 1.234,56"); ... free(s);
 *            (on Windows: CoTaskMemFree(s))
 *   ctypes:  s = ctypes.c_void_p(); lib.RemoveNumInvalid(ctypes.byref(s), b"R$ 1,50")
 *            ctypes.string_at(s) is the text; release once with
 *            ctypes.CDLL(None).free(s) (Windows: ctypes.windll.ole32.CoTaskMemFree(s)).
 *   .NET:    [DllImport] void RemoveNumInvalid(ref IntPtr destino, string texto)
 *            with IntPtr.Zero at first; Marshal.PtrToStringAnsi, then
 *            Marshal.FreeCoTaskMem once. (A "ref string" parameter also
 *            works: the marshaller frees with CoTaskMemFree.)
 * A NULL destino is ignored. */

/* Drops bytes 0-31, "!" and "|"; every other byte stays, in order. */
TAVRO_API void TAVRO_CALL RemoveAlfaInvalid(char **destino, const char *texto);

/* Keeps only the digits and ",", "/" and ":", whatever the regional
 * settings. (The record exports filter their amounts by the regional
 * separators instead: see convention 2.) */
TAVRO_API void TAVRO_CALL RemoveNumInvalid(char **destino, const char *texto);

/* ===================== Validators =====================
 * Need no run, except vCOD_CFOP and vCOD_NCM (they read the lists of the
 * input directory of the latest start) and vItemNF (invoice state). */

/* A real date written DD/MM/AAAA, year 1 to 9999 (separators not checked).
 * Records are stricter: their dates need a year of four digits, from 1900 on
 * ("10/10/07" passes here, and a record refuses it). */
TAVRO_API TAVRO_BOOL TAVRO_CALL IsVIZorududeDate(const char *data);
/* CPF check digits (punctuation allowed; short numbers are completed with
 * zeros on the right). */
TAVRO_API TAVRO_BOOL TAVRO_CALL vCPF(const char *cpf);
/* CNPJ: the first 14 characters are digits with valid check digits. */
TAVRO_API TAVRO_BOOL TAVRO_CALL vCNPJ(const char *cnpj);
/* One of the 27 state codes or "EX" (any case, blanks around allowed). */
TAVRO_API TAVRO_BOOL TAVRO_CALL vUF(const char *uf);
/* An 8-digit CEP whose prefix lies in the range of the state (upper case). */
TAVRO_API TAVRO_BOOL TAVRO_CALL vCEP_UF(const char *cep, const char *uf);
/* Layout version "1,00". */
TAVRO_API TAVRO_BOOL TAVRO_CALL vLeiaute(const char *versao);
/* Tax situation code: origin 0-2 then 00,10,20,30,40,41,50,51,60,70,90. */
TAVRO_API TAVRO_BOOL TAVRO_CALL vCST(const char *cst);
/* A CFOP that begins a line of cfop.res after its header line. */
TAVRO_API TAVRO_BOOL TAVRO_CALL vCOD_CFOP(const char *cfop);
/* An NCM that begins a line of ncm.res. */
TAVRO_API TAVRO_BOOL TAVRO_CALL vCOD_NCM(const char *ncm);
/* Freight mode: an integer 0 or 1. */
TAVRO_API TAVRO_BOOL TAVRO_CALL vInd_tipo_frete(const char *modalidade);
/* Function of the invoice record: "I", "R" or "C". */
TAVRO_API TAVRO_BOOL TAVRO_CALL vFunc_Reg(const char *funcao);
/* False only for function "C"/"c" with a blank justification. */
TAVRO_API TAVRO_BOOL TAVRO_CALL vxJust(const char *justificativa, const char *funcao);
/* Invoice type "0" or "1". */
TAVRO_API TAVRO_BOOL TAVRO_CALL vtpNF(const char *tipo);
/* False while the current CAT 102/07 invoice is a cancellation; the argument
 * is not used. */
TAVRO_API TAVRO_BOOL TAVRO_CALL vItemNF(const char *tipo_registro);
/* NFVC series "1", "2" or "3". */
TAVRO_API TAVRO_BOOL TAVRO_CALL vSerie_NFVC(const char *serie);
/* Home delivery "1" or "2". */
TAVRO_API TAVRO_BOOL TAVRO_CALL vEntrega_Domicilio(const char *valor);
/* Sale on credit "1" or "2". */
TAVRO_API TAVRO_BOOL TAVRO_CALL vRealiza_Venda_Prazo(const char *valor);
/* Revenue type "1", "2" or "3". */
TAVRO_API TAVRO_BOOL TAVRO_CALL vTipo_Receita(const char *valor);

/* ===================== Extensions =====================
 * Message handler. Start-up failures and failed writes are shown to the
 * user: a message box with one OK button on Windows, one line on standard
 * error elsewhere. A host that draws its own boxes (or a test) sets a
 * handler: every such text (Windows-1252) then goes to it instead. NULL
 * restores the default. */
typedef void (TAVRO_CALL *TavroTratadorMensagem)(const char *texto);
TAVRO_API void TAVRO_CALL DefineTratadorMensagem(TavroTratadorMensagem tratador);

/* Checker of finished files. Reads `arquivo` (a VIZorudude.txt of either
 * layout, written by this library or by any other program) and checks it as
 * the tax authority will: the UTF-8 byte-order mark, valid UTF-8, CR LF line
 * ends, no empty line, at most TAVROLIB_LIMITE_ARQUIVO_CAT9807 bytes for a
 * CAT 98/07 file; one layout, the order of the records (10 first and once,
 * 90 last and once, an invoice's records after its record 20 in their
 * order), each line's number of fields; every field through the table the
 * records are written with and in the form above (amounts with the decimal
 * comma, digits, identifiers of 11 or 14 digits, dates DD/MM/AAAA, texts
 * without a leading blank or a control character), every record through
 * the same checks, with the error file's messages (CFOP and
 * NCM against cfop.res and ncm.res of `diretorio_listas`; empty or NULL: not
 * looked up); the trailer's counts and the CAT 98/07 sum, to the cent.
 * The layout is told by the record types (21 or 22: CAT 98/07; 30 to 60:
 * CAT 102/07; else the number of fields of record 20, then of record 90);
 * a record of the other layout is one finding, "-96", and a line whose
 * number of fields is not its record's one finding that names both counts.
 * LF, CR LF and a lone CR each end a line; a byte fault found on more than
 * 100 lines is reported on the first 100 and once more with its count.
 * Values echoed in messages are cut at 80 characters, with "…". The file is
 * read as a stream and the lists once, so memory does not grow with it.
 * Writes the findings to `arquivo_relatorio` (empty or NULL: no report),
 * never to the checked file itself, whatever path names it (-1 with "Erro.
 * O relatório não pode ser o próprio arquivo conferido: " and the path);
 * the report is written beside its place and put there whole, replacing
 * what was there, so a reader never sees half of one and checks into one
 * path at once each leave a whole report. Windows-1252, one a line ending in CR LF, six
 * parts separated by tabs: line number (from 1), record type, field number,
 * field label (both empty when no field is concerned), kind ("arquivo",
 * "leiaute", "campo", "registro" or "trailer") and the message.
 * Returns the number of findings (0: the file conforms), or -1 with a
 * message when the file or a list cannot be read or the report cannot be
 * written. Needs no run and leaves a run in progress alone; any thread. */
TAVRO_API int32_t TAVRO_CALL ConfereArquivo_NF_Paulista(const char *arquivo, const char *diretorio_listas,
                                                       const char *arquivo_relatorio);

/* ===================== Runs a host holds =====================
 * The functions above keep one run per process, and tell a record's outcome
 * only in the error file and the log. A host may instead hold runs of its
 * own: any number at once, in different output folders, from any threads,
 * each run writing exactly the bytes the functions above write for the same
 * records, and each record's outcome readable as data. Calls on one run
 * from several threads are safe and take turns; runs never wait for each
 * other. One run per output folder still holds, across processes and
 * within one (the run of the functions above included). The guarantees of
 * conventions 5, 6 and 9 hold for each run: its folders and files are held,
 * a child of fork() drops it, messages (failed writes) reach the handler of
 * DefineTratadorMensagem after the call, a thread cannot be cancelled
 * inside a call. vCOD_CFOP, vCOD_NCM and vItemNF keep reading the run of the
 * functions above; a run's own records check codes against its own input
 * folder.
 * Texts: every field is Windows-1252, as above (NULL is the empty text);
 * every message read back is Windows-1252. Paths of these functions are
 * UTF-8: on Windows converted to UTF-16, so any folder can be named; on
 * POSIX passed as the bytes the file system names them by. (The paths of
 * the functions above stay in the ANSI code page on Windows.) */
typedef struct TavroExecucao TavroExecucao;
typedef struct TavroDesfecho TavroDesfecho;

/* The layouts, for TavroEnviaRegistro. Record 10 is the same in both. */
#define TAVRO_CAT10207 102
#define TAVRO_CAT9807 98

/* Opens a run writing into `pasta_saida` with the code lists of
 * `pasta_entrada`, as Inicia_NF_Paulista does (the notices of an earlier
 * run's files go to its error file). Returns 0 and the run in `*execucao`,
 * or -1 and NULL there, with the start's message (the one
 * Inicia_NF_Paulista shows, such as "Erro. Outra execução está em
 * andamento no diretório de saída " and the folder) in `mensagem`: at most
 * `tamanho_mensagem` bytes with its terminating zero, cut if longer
 * (`mensagem` may be NULL). The message is not shown to the user. */
TAVRO_API int32_t TAVRO_CALL TavroAbreExecucao(const char *pasta_saida, const char *pasta_entrada,
                                               TavroExecucao **execucao, char *mensagem, int32_t tamanho_mensagem);

/* The number form a run's amounts arrive in: the regional settings, as the
 * functions above read them (convention 2: on Windows its decimal
 * separator, on POSIX always the Brazilian comma), or the Brazilian form
 * on every system (decimal ",", "." grouping), for a host whose data has a
 * fixed form (a file, a spreadsheet, a page) whatever the computer's
 * settings. A run opens with the regional settings. */
#define TAVRO_NUMEROS_REGIONAIS 0
#define TAVRO_NUMEROS_BRASILEIROS 1
/* Sets the number form of the run's records from now on. Returns 0, or -2
 * for no run or an unknown form. */
TAVRO_API int32_t TAVRO_CALL TavroDefineNumeros(TavroExecucao *execucao, int32_t forma);

/* Sends one record: `leiaute` TAVRO_CAT10207 or TAVRO_CAT9807, `tipo` 10,
 * 20, 21, 22, 30, 40, 50, 60 or 90 (of that layout), its fields as
 * `quantidade` texts in the order of the record's function above (a
 * trailer takes none). Returns 0 (accepted) or -1 (rejected), as the
 * record's function does, or -2 when the call itself is wrong, with nothing
 * written: no run (NULL), an unknown layout or record, a count that is not
 * the record's number of fields, fields NULL with a count; or a run that
 * belongs to another process (this is a child of fork(): the run was
 * dropped here), whose outcome then holds one message, code 0, field 0,
 * "Erro. Esta execução pertence ao processo que a iniciou". When
 * `desfecho` is not NULL, it receives the outcome. */
TAVRO_API int32_t TAVRO_CALL TavroEnviaRegistro(TavroExecucao *execucao, int32_t leiaute, int32_t tipo,
                                                const char *const *campos, int32_t quantidade,
                                                TavroDesfecho *desfecho);

/* The record counters of a type so far (10 to 90), as the log will write
 * them: accepted, with observations, rejected. Returns 0, or -2 for an
 * unknown type or no run. */
typedef struct TavroContagem {
    int32_t aceitos;
    int32_t com_observacoes;
    int32_t rejeitados;
} TavroContagem;
TAVRO_API int32_t TAVRO_CALL TavroContagemDoTipo(TavroExecucao *execucao, int32_t tipo, TavroContagem *contagem);

/* Ends the run (writes its log, as Finaliza_NF_Paulista) and tells how
 * many writes to its files failed over the whole run (0: its output, error
 * and log files are complete; each failure was also shown as a message).
 * The run takes no more records; free it with TavroFechaExecucao. Returns
 * -2 for NULL or a run this process did not start (after fork). */
TAVRO_API int32_t TAVRO_CALL TavroTerminaExecucao(TavroExecucao *execucao);

/* Ends the run (writes its log, as Finaliza_NF_Paulista, unless
 * TavroTerminaExecucao did) and frees it.
 * NULL does nothing. No call may use the run afterwards. */
TAVRO_API void TAVRO_CALL TavroFechaExecucao(TavroExecucao *execucao);

/* A record's outcome: made by the host (one per thread that sends), filled
 * by TavroEnviaRegistro, read until the next record sent with it. */
TAVRO_API TavroDesfecho *TAVRO_CALL TavroCriaDesfecho(void);
TAVRO_API void TAVRO_CALL TavroLiberaDesfecho(TavroDesfecho *desfecho);
/* 1 when the record was accepted (its line is in the file), else 0. */
TAVRO_API int32_t TAVRO_CALL TavroDesfechoAceito(const TavroDesfecho *desfecho);
/* How many messages: its errors, then its observations, as the error file
 * lists them. */
TAVRO_API int32_t TAVRO_CALL TavroDesfechoQuantidade(const TavroDesfecho *desfecho);
/* The outcome's code of a record type that the file lacks, told with the
 * trailer's outcome (its text, as the error file writes it, starts with the
 * type's place among the run's types, "-9 Registro90 obrigatório ..."):
 * -1000 less the type, -1090 for record 90. It never changes when a record
 * type is added, and no other message has it. */
#define TAVRO_CODIGO_TIPO_AUSENTE(tipo) (-1000 - (tipo))

/* One message, from 0: its code (the number the error file's line starts
 * with, such as -18; 0 for an observation without one; a missing type's
 * TAVRO_CODIGO_TIPO_AUSENTE), the field it
 * concerns (from 1, as the record's arguments; 0: the record as a whole)
 * and that field's label (Windows-1252, no padding; "" for 0), whether it
 * is an observation, and its text as the error file writes it. The texts
 * live as long as the outcome, until its next record. Returns 0, or -2
 * when there is no such message. */
typedef struct TavroMensagem {
    int32_t codigo;
    int32_t campo;
    int32_t observacao;
    const char *rotulo;
    const char *texto;
} TavroMensagem;
TAVRO_API int32_t TAVRO_CALL TavroDesfechoMensagem(const TavroDesfecho *desfecho, int32_t indice,
                                                   TavroMensagem *mensagem);
/* What message `indice` is: an error, an observation, the error of a blank
 * field that must be filled (told apart from another error of the same
 * code and field), or a write that failed (the record's line did not reach
 * the output file). Returns one of these, or -2 when there is no such
 * message. */
#define TAVRO_MENSAGEM_ERRO 0
#define TAVRO_MENSAGEM_OBSERVACAO 1
#define TAVRO_MENSAGEM_NAO_PREENCHIDO 2
#define TAVRO_MENSAGEM_ESCRITA 3
TAVRO_API int32_t TAVRO_CALL TavroDesfechoTipo(const TavroDesfecho *desfecho, int32_t indice);
/* The bytes the record's line takes in the output file (UTF-8, CR LF
 * included), whether it was written or not: what a file of every record
 * sent would measure (a CAT 98/07 period past the 500 KB limit, before its
 * records are refused with -93). 0 when the record made no line. */
TAVRO_API int32_t TAVRO_CALL TavroDesfechoBytes(const TavroDesfecho *desfecho);

/* The checker of ConfereArquivo_NF_Paulista, its findings as data. Checks
 * the file `arquivo`, or `tamanho` bytes at `bytes`, against the lists of
 * `diretorio_listas` (empty or NULL: codes not looked up). Returns the
 * findings, or NULL when the file or a list cannot be read (no message is
 * shown). Free them with TavroLiberaConferencia. */
typedef struct TavroConferencia TavroConferencia;
TAVRO_API TavroConferencia *TAVRO_CALL TavroConfereArquivo(const char *arquivo, const char *diretorio_listas);
TAVRO_API TavroConferencia *TAVRO_CALL TavroConfereBytes(const char *bytes, int32_t tamanho,
                                                         const char *diretorio_listas);
TAVRO_API int32_t TAVRO_CALL TavroConferenciaQuantidade(const TavroConferencia *conferencia);
/* One finding, from 0: its line (from 1), record type ("" when the line
 * has none), field (from 1; 0: none) and label, kind ("arquivo", "leiaute",
 * "campo", "registro" or "trailer") and message, all Windows-1252, as the
 * report writes them. Returns 0, or -2 when there is no such finding. */
typedef struct TavroAchado {
    int32_t linha;
    const char *tipo;
    int32_t campo;
    const char *rotulo;
    const char *natureza;
    const char *mensagem;
} TavroAchado;
TAVRO_API int32_t TAVRO_CALL TavroConferenciaAchado(const TavroConferencia *conferencia, int32_t indice,
                                                    TavroAchado *achado);
/* The code of finding `indice`: the code of the record's check that finds
 * it, as a run would give it (-18 for a CPF that is none; a missing type's
 * TAVRO_CODIGO_TIPO_AUSENTE), or 0 for a finding no run gives (the bytes,
 * the order, a trailer's count) and for no such finding. */
TAVRO_API int32_t TAVRO_CALL TavroConferenciaCodigo(const TavroConferencia *conferencia, int32_t indice);
/* What the checked file is: whether it is a file of a layout at all (a
 * record 10, or a line that tells a layout), its layout (TAVRO_CAT10207,
 * TAVRO_CAT9807; 0 when no line tells it), its lines, its findings by kind,
 * and the CNPJ, start and end of its first record 10 as the file writes
 * them (UTF-8, "" when it has none), living as long as the findings. A
 * host shows this instead of reading the file again. Returns 0, or -2 for
 * NULL. */
typedef struct TavroResumo {
    int32_t reconhecido;
    int32_t leiaute;
    int32_t linhas;
    int32_t achados_arquivo;
    int32_t achados_leiaute;
    int32_t achados_campo;
    int32_t achados_registro;
    int32_t achados_trailer;
    const char *cnpj;
    const char *inicio;
    const char *fim;
} TavroResumo;
TAVRO_API int32_t TAVRO_CALL TavroConferenciaResumo(const TavroConferencia *conferencia, TavroResumo *resumo);
TAVRO_API void TAVRO_CALL TavroLiberaConferencia(TavroConferencia *conferencia);

/* The library's facts, for hosts that build records or show them: every
 * record export (from 0 to TavroCatalogoQuantidade() - 1, in the order of
 * this header), with its name, layout (TAVRO_CAT10207, TAVRO_CAT9807; 0 for
 * record 10, the same in both), type (10, 20, ...), the arguments its
 * export takes (0 for a trailer, whose fields the library computes), the
 * fields a line of it has in a file, and how many messages its checks
 * give. Each returns 0, or -2 when there is no such record, field or
 * message. The texts are constants of the library (Windows-1252). */
typedef struct TavroRegistroDescrito {
    const char *exportacao;
    int32_t leiaute;
    int32_t tipo;
    int32_t argumentos;
    int32_t campos;
    int32_t mensagens;
} TavroRegistroDescrito;
TAVRO_API int32_t TAVRO_CALL TavroCatalogoQuantidade(void);
TAVRO_API int32_t TAVRO_CALL TavroCatalogoRegistro(int32_t indice, TavroRegistroDescrito *registro);
/* Field `campo` (from 1) of a record: its label (no padding), what it
 * holds ("texto", "numero", "identificador", "data", "data e hora"), its
 * maximum length, its decimals (amounts: 2 to 4) and whether it must be
 * filled. */
typedef struct TavroCampoDescrito {
    const char *rotulo;
    const char *especie;
    int32_t maximo;
    int32_t decimais;
    int32_t obrigatorio;
} TavroCampoDescrito;
TAVRO_API int32_t TAVRO_CALL TavroCatalogoCampo(int32_t indice, int32_t campo, TavroCampoDescrito *descrito);
/* Message `mensagem` (from 0) of a record's checks: its code, the field it
 * concerns (0: the record), whether it is the message of a blank field,
 * and what it says (its text without the code and without what a record
 * adds after it). */
typedef struct TavroMensagemDescrita {
    int32_t codigo;
    int32_t campo;
    int32_t nao_preenchido;
    const char *descricao;
} TavroMensagemDescrita;
TAVRO_API int32_t TAVRO_CALL TavroCatalogoMensagem(int32_t indice, int32_t mensagem, TavroMensagemDescrita *descrita);
/* The layout a line of type `tipo` with `campos` fields after its type
 * implies by itself: TAVRO_CAT10207, TAVRO_CAT9807, or 0 when it tells none
 * (record 10, a record 90 with no field). */
TAVRO_API int32_t TAVRO_CALL TavroLeiauteDaLinha(const char *tipo, int32_t campos);
/* Whether `codigo` is in the list `lista` ("cfop" or "ncm": cfop.res,
 * ncm.res) of the folder `diretorio_listas`: 1, 0 when it is not (or is no
 * code), -1 when the list cannot be read, -2 for another `lista`. No run is
 * needed and nothing is written. */
TAVRO_API int32_t TAVRO_CALL TavroCodigoNaLista(const char *diretorio_listas, const char *lista, const char *codigo);
/* 1 when `tamanho` bytes at `texto` are valid UTF-8, else 0 (-2 for a
 * wrong call). */
TAVRO_API int32_t TAVRO_CALL TavroUtf8Valido(const char *texto, int32_t tamanho);
/* The files' two encodings: `tamanho` bytes of Windows-1252 as UTF-8, or
 * of UTF-8 as Windows-1252, written to `destino` (room for `capacidade`
 * bytes, the terminator included; NULL and 0 to measure). Returns the
 * converted length (the text is complete when it is below `capacidade`),
 * -2 for a wrong call, and for UTF-8 that is not valid or holds a
 * character Windows-1252 lacks, -3 less the byte offset of the fault. */
TAVRO_API int32_t TAVRO_CALL TavroParaUtf8(const char *texto, int32_t tamanho, char *destino, int32_t capacidade);
TAVRO_API int32_t TAVRO_CALL TavroDeUtf8(const char *texto, int32_t tamanho, char *destino, int32_t capacidade);

/* Invoices from a spreadsheet (CAT 98/07): `tamanho` bytes of CSV as a
 * spreadsheet set for Brazil saves it (UTF-8, with or without its
 * byte-order mark, or Windows-1252; ";" between cells, or a tab or ","
 * when the first row has none; quoted cells as usual). The first row names
 * the columns by the fields' labels (TavroCatalogoCampo: record 10's CNPJ
 * and dates, every field of records 20, 21 and 22; any order and subset;
 * case, accents and repeated blanks do not count; "Número da NFVC" must
 * be there). Each other row is an item (a record 21's columns filled), an
 * instalment (a record 22's), or both, of the invoice its "Número da NFVC"
 * (with series and subseries) names, or of the row above's when that is
 * blank; an invoice's columns may repeat on its rows or be left blank after
 * its first, and record 10's may stand on a row of their own. Cells are trimmed, "|" dropped, line breaks made blanks;
 * amounts read in the Brazilian form ("1.234,56") are given in the files'
 * ("1234,56"), dates (D/M/AAAA too) as DD/MM/AAAA, items numbered by their
 * order when their number is blank. A cell that cannot be read as its
 * field (an amount, a date, digits, a character Windows-1252 lacks), a
 * value that differs from one an earlier row gave the same invoice or the
 * same header, or an item numbered out of order is a problem, and its
 * row's invoice is refused whole; a problem of the first row refuses all.
 * Nothing is written and no run is needed: the records are for the host to
 * send (10 from the three header values, then each invoice's 20, 21s, 22s,
 * then 90), or to show. Returns NULL only for a wrong call; free it with
 * TavroLiberaPlanilha. */
typedef struct TavroPlanilha TavroPlanilha;
TAVRO_API TavroPlanilha *TAVRO_CALL TavroLePlanilha(const char *bytes, int32_t tamanho);
/* What was read: the invoices given (whole, without a problem), the
 * invoices refused, the records of the invoices given, the problems, and
 * the values of the columns "CNPJ do emitente", "Data de início" and "Data
 * de fim" ("" when absent), Windows-1252, living as long as the reading.
 * Returns 0, or -2 for NULL. */
typedef struct TavroPlanilhaLida {
    int32_t notas;
    int32_t recusadas;
    int32_t registros;
    int32_t problemas;
    const char *cnpj;
    const char *inicio;
    const char *fim;
} TavroPlanilhaLida;
TAVRO_API int32_t TAVRO_CALL TavroPlanilhaResumo(const TavroPlanilha *planilha, TavroPlanilhaLida *lida);
/* Record `indice` (from 0), in the order to send: the invoice it belongs
 * to (from 0), the row it comes from (the file's line, from 1; an
 * invoice's record 20 has its first row's), its type (20, 21, 22) and its
 * number of fields, as its export takes them. Returns 0, or -2 when there
 * is no such record. */
typedef struct TavroRegistroLido {
    int32_t nota;
    int32_t linha;
    int32_t tipo;
    int32_t campos;
} TavroRegistroLido;
TAVRO_API int32_t TAVRO_CALL TavroPlanilhaRegistro(const TavroPlanilha *planilha, int32_t indice,
                                                   TavroRegistroLido *registro);
/* Field `campo` (from 1) of record `registro`, Windows-1252, written to
 * `destino` (room for `capacidade` bytes, the terminator included; NULL
 * and 0 to measure). Returns its length (complete when below
 * `capacidade`), or -2 when there is no such field. */
TAVRO_API int32_t TAVRO_CALL TavroPlanilhaValor(const TavroPlanilha *planilha, int32_t registro, int32_t campo,
                                                char *destino, int32_t capacidade);
/* Problem `indice` (from 0), in the order of the rows: its line (from 1)
 * and column (from 1; 0: the row as a whole), the column's field label
 * ("" for none), the "Número da NFVC" of the invoice it refuses ("" when it
 * refuses none alone, as a problem of the first row), and what is wrong,
 * all Windows-1252. Returns 0, or -2 when there is no such problem. */
typedef struct TavroProblema {
    int32_t linha;
    int32_t coluna;
    const char *rotulo;
    const char *nota;
    const char *mensagem;
} TavroProblema;
TAVRO_API int32_t TAVRO_CALL TavroPlanilhaProblema(const TavroPlanilha *planilha, int32_t indice,
                                                   TavroProblema *problema);
TAVRO_API void TAVRO_CALL TavroLiberaPlanilha(TavroPlanilha *planilha);
/* The spreadsheet's template: its first row, every column the reading
 * knows in the records' order, UTF-8 with its byte-order mark, ";" and CR
 * LF, written to `destino` as TavroPlanilhaValor writes. Returns its
 * length, or -2 for a wrong call. */
TAVRO_API int32_t TAVRO_CALL TavroModeloPlanilha(char *destino, int32_t capacidade);

#ifdef __cplusplus
}
#endif

#endif /* TAVROLIB_TAVROLIB_H */
