// The record exports: each hands its arguments, in order, to the pipeline
// with its record's table. The parameter names are the header's.
#include "cat10207/registros_cat10207.h"

#include "cat9807/registros_cat9807.h"
#include "core/estado.h"
#include "core/pipeline.h"
#include "core/vez.h"
#include "fronteira.h"
#include "padrao.h"
#include "registro10/registro10.h"
#include "tavrolib/tavrolib.h"

namespace {

// A record in its turn, over the library's state handed down; a thread
// already inside the library (the message handler called back) is refused
// at once.
std::int32_t Envia(const tavro::DefRegistro& def, std::initializer_list<const char*> argumentos) {
    // The guard and a refused turn both give -1; otherwise the result is ExportaRegistro's as it
    // stands.
    return tavro::Protegido(std::int32_t{-1}, [&] {
        // Every record export works on the one default state that Inicia_NF_Paulista starts and
        // Finaliza_NF_Paulista ends; there is no handle, unlike TavroEnviaRegistro.
        auto& padrao = tavro::Padrao();
        return tavro::NaVez(padrao.trava, std::int32_t{-1}, [&] {
            padrao.trava.AfirmaTrancada();
            // The list holds the host's own pointers, not copies, and lives only until Envia
            // returns.
            return tavro::ExportaRegistro(padrao, def, argumentos);
        });
    });
}

}  // namespace

extern "C" {

// Four fields; Envia makes no count check of its own, so the list's length is fixed only by this
// signature, unlike the catalogue check of TavroEnviaRegistro.
TAVRO_API std::int32_t TAVRO_CALL Registro10_CAT10207(const char* versao, const char* cnpj, const char* data_inicio,
                                                      const char* data_fim) {
    return Envia(tavro::kRegistro10_CAT10207, {versao, cnpj, data_inicio, data_fim});
}

// Twenty-three fields for CAT10207 record 20; this list is the only place tying each parameter to
// its slot, so its order must stay the header's.
TAVRO_API std::int32_t TAVRO_CALL Registro20_CAT10207(
    const char* funcao, const char* justificativa, const char* natureza_operacao, const char* serie, const char* numero,
    const char* data_emissao, const char* data_saida_entrada, const char* tipo_nf, const char* cfop,
    const char* ie_substituto, const char* inscricao_municipal, const char* cnpj_cpf_destinatario,
    const char* razao_social, const char* logradouro, const char* numero_endereco, const char* complemento,
    const char* bairro, const char* municipio, const char* uf, const char* cep, const char* pais, const char* telefone,
    const char* ie_destinatario) {
    return Envia(tavro::kRegistro20_CAT10207, {funcao,
                                               justificativa,
                                               natureza_operacao,
                                               serie,
                                               numero,
                                               data_emissao,
                                               data_saida_entrada,
                                               tipo_nf,
                                               cfop,
                                               ie_substituto,
                                               inscricao_municipal,
                                               cnpj_cpf_destinatario,
                                               razao_social,
                                               logradouro,
                                               numero_endereco,
                                               complemento,
                                               bairro,
                                               municipio,
                                               uf,
                                               cep,
                                               pais,
                                               telefone,
                                               ie_destinatario});
}

// Eleven fields for CAT10207 record 30, listed in the header's order like every export here.
TAVRO_API std::int32_t TAVRO_CALL Registro30_CAT10207(const char* codigo_produto, const char* descricao,
                                                      const char* ncm, const char* unidade, const char* quantidade,
                                                      const char* valor_unitario, const char* valor_total_bruto,
                                                      const char* cst, const char* aliquota_icms,
                                                      const char* aliquota_ipi, const char* valor_ipi) {
    return Envia(tavro::kRegistro30_CAT10207, {codigo_produto, descricao, ncm, unidade, quantidade, valor_unitario,
                                               valor_total_bruto, cst, aliquota_icms, aliquota_ipi, valor_ipi});
}

// Fourteen fields for CAT10207 record 40; the list's length and order must match what the pipeline
// expects of kRegistro40_CAT10207, since nothing here checks either.
TAVRO_API std::int32_t TAVRO_CALL Registro40_CAT10207(const char* base_icms, const char* valor_icms,
                                                      const char* base_icms_st, const char* valor_icms_st,
                                                      const char* valor_produtos, const char* valor_frete,
                                                      const char* valor_seguro, const char* valor_desconto,
                                                      const char* valor_ipi, const char* outras_despesas,
                                                      const char* valor_total_nf, const char* valor_servicos_nao_icms,
                                                      const char* aliquota_iss, const char* valor_iss) {
    return Envia(tavro::kRegistro40_CAT10207, {base_icms, valor_icms, base_icms_st, valor_icms_st, valor_produtos,
                                               valor_frete, valor_seguro, valor_desconto, valor_ipi, outras_despesas,
                                               valor_total_nf, valor_servicos_nao_icms, aliquota_iss, valor_iss});
}

// Fifteen fields for CAT10207 record 50, all passed through as the host gave them, null pointers
// included.
TAVRO_API std::int32_t TAVRO_CALL Registro50_CAT10207(const char* modalidade_frete, const char* cnpj_cpf,
                                                      const char* razao_social, const char* inscricao_estadual,
                                                      const char* endereco, const char* municipio, const char* uf,
                                                      const char* placa, const char* uf_placa,
                                                      const char* quantidade_volumes, const char* especie,
                                                      const char* marca, const char* numeracao,
                                                      const char* peso_liquido, const char* peso_bruto) {
    return Envia(tavro::kRegistro50_CAT10207,
                 {modalidade_frete, cnpj_cpf, razao_social, inscricao_estadual, endereco, municipio, uf, placa,
                  uf_placa, quantidade_volumes, especie, marca, numeracao, peso_liquido, peso_bruto});
}

// Three fields for CAT10207 record 60.
TAVRO_API std::int32_t TAVRO_CALL Registro60_CAT10207(const char* dados_fatura, const char* informacoes_fisco,
                                                      const char* informacoes_contribuinte) {
    return Envia(tavro::kRegistro60_CAT10207, {dados_fatura, informacoes_fisco, informacoes_contribuinte});
}

// No fields: an empty list, yet the record still goes through the guard, the turn and the pipeline
// like any other.
TAVRO_API std::int32_t TAVRO_CALL Registro90_CAT10207(void) { return Envia(tavro::kRegistro90_CAT10207, {}); }

// Thirty-five fields, the longest list here, for CAT9807 record 20; a parameter added or moved in
// the header must move here in the same place.
TAVRO_API std::int32_t TAVRO_CALL Registro20_CAT9807(
    const char* serie, const char* subserie, const char* numero, const char* data_emissao, const char* data_saida,
    const char* cpf_cnpj, const char* nome, const char* logradouro, const char* numero_endereco,
    const char* complemento, const char* bairro, const char* municipio, const char* uf, const char* cep,
    const char* telefone, const char* valor_produtos, const char* valor_desconto, const char* valor_frete,
    const char* valor_seguro, const char* outras_despesas, const char* descricao_outras_despesas,
    const char* valor_total, const char* info_contribuinte, const char* info_fisco, const char* entrega_domicilio,
    const char* entrega_logradouro, const char* entrega_numero, const char* entrega_complemento,
    const char* entrega_bairro, const char* entrega_municipio, const char* entrega_uf, const char* venda_prazo,
    const char* preco_vista, const char* preco_final, const char* quantidade_parcelas) {
    return Envia(tavro::kRegistro20_CAT9807, {serie,
                                              subserie,
                                              numero,
                                              data_emissao,
                                              data_saida,
                                              cpf_cnpj,
                                              nome,
                                              logradouro,
                                              numero_endereco,
                                              complemento,
                                              bairro,
                                              municipio,
                                              uf,
                                              cep,
                                              telefone,
                                              valor_produtos,
                                              valor_desconto,
                                              valor_frete,
                                              valor_seguro,
                                              outras_despesas,
                                              descricao_outras_despesas,
                                              valor_total,
                                              info_contribuinte,
                                              info_fisco,
                                              entrega_domicilio,
                                              entrega_logradouro,
                                              entrega_numero,
                                              entrega_complemento,
                                              entrega_bairro,
                                              entrega_municipio,
                                              entrega_uf,
                                              venda_prazo,
                                              preco_vista,
                                              preco_final,
                                              quantidade_parcelas});
}

// Eight fields for CAT9807 record 21, in the header's order.
TAVRO_API std::int32_t TAVRO_CALL Registro21_CAT9807(const char* numero_item, const char* codigo_produto,
                                                     const char* tipo_receita, const char* descricao,
                                                     const char* unidade, const char* quantidade,
                                                     const char* valor_unitario, const char* valor_total) {
    return Envia(tavro::kRegistro21_CAT9807, {numero_item, codigo_produto, tipo_receita, descricao, unidade, quantidade,
                                              valor_unitario, valor_total});
}

// Two fields for CAT9807 record 22.
TAVRO_API std::int32_t TAVRO_CALL Registro22_CAT9807(const char* valor_parcela, const char* data_vencimento) {
    return Envia(tavro::kRegistro22_CAT9807, {valor_parcela, data_vencimento});
}

// The CAT9807 closing record: an empty list through the same guard, turn and pipeline as the
// others.
TAVRO_API std::int32_t TAVRO_CALL Registro90_CAT9807(void) { return Envia(tavro::kRegistro90_CAT9807, {}); }

}  // extern "C"
