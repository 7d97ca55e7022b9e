#include "core/db/ModeloDados.h"

#include <QStringList>

#include "core/db/Database.h"

namespace {
constexpr bool Obrigatorio = true;

DefinicaoCampo fixo(const char* nome, TipoCampo tipo, bool obrigatorio) {
  return DefinicaoCampo{QString::fromLatin1(nome), tipo, 0, obrigatorio};
}
DefinicaoCampo texto(const char* nome, int tamanho, bool obrigatorio = false) {
  return DefinicaoCampo{QString::fromLatin1(nome), TipoCampo::Texto, tamanho, obrigatorio};
}
// Memo: `tamanho` is the number of its bytes kept in the row.
DefinicaoCampo memo(const char* nome, int tamanho, bool obrigatorio = false) {
  return DefinicaoCampo{QString::fromLatin1(nome), TipoCampo::Memo, tamanho, obrigatorio};
}
DefinicaoCampo numero(const char* nome, bool obrigatorio = false) { return fixo(nome, TipoCampo::Numero, obrigatorio); }
DefinicaoCampo inteiro(const char* nome, bool obrigatorio = false) { return fixo(nome, TipoCampo::Inteiro, obrigatorio); }
DefinicaoCampo curto(const char* nome, bool obrigatorio = false) { return fixo(nome, TipoCampo::Curto, obrigatorio); }
DefinicaoCampo data(const char* nome, bool obrigatorio = false) { return fixo(nome, TipoCampo::Data, obrigatorio); }
DefinicaoCampo hora(const char* nome) { return fixo(nome, TipoCampo::Hora, false); }
DefinicaoCampo dataHora(const char* nome, bool obrigatorio = false) { return fixo(nome, TipoCampo::DataHora, obrigatorio); }
DefinicaoCampo logico(const char* nome) { return fixo(nome, TipoCampo::Logico, false); }
DefinicaoCampo autoIncremento(const char* nome) { return fixo(nome, TipoCampo::AutoIncremento, false); }

QList<DefinicaoCampo> numeros(std::initializer_list<const char*> nomes) {
  QList<DefinicaoCampo> campos;
  for (const char* nome : nomes) campos << numero(nome);
  return campos;
}

DefinicaoIndice primario(const QString& campos) { return DefinicaoIndice{QString(), campos, ixPrimario | ixUnico}; }
// The table's order without uniqueness: rows of equal key stay in the order they were written.
DefinicaoIndice primarioRepetido(const QString& campos) { return DefinicaoIndice{QString(), campos, ixPrimario}; }
DefinicaoIndice secundario(const char* nome, const QString& campos) {
  return DefinicaoIndice{QString::fromLatin1(nome), campos, 0};
}

DefinicaoTabela tabela(const char* nome, const QList<DefinicaoCampo>& campos, const QList<DefinicaoIndice>& indices) {
  return DefinicaoTabela{QString::fromLatin1(nome), campos, indices};
}

const QString ChaveLoja = QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1;CODIGO_DA_ENT_COMERCIAL_2");
const QString ChavePedido = ChaveLoja + QStringLiteral(";NUMERO_DO_PEDIDO");
const QString ChaveNota =
    ChaveLoja + QStringLiteral(";CODIGO_REDUZIDO;NUMERO_NOTA_FISCAL_SAIDA;DATA_EMISSAO_NF_SAIDA");

QList<DefinicaoCampo> campoLoja() {
  return {inteiro("CODIGO_DA_ENT_COMERCIAL_1"), numero("CODIGO_DA_ENT_COMERCIAL_2")};
}
QList<DefinicaoCampo> camposPedido() {
  return {inteiro("CODIGO_DA_ENT_COMERCIAL_1", Obrigatorio), numero("CODIGO_DA_ENT_COMERCIAL_2", Obrigatorio),
          numero("NUMERO_DO_PEDIDO", Obrigatorio)};
}
QList<DefinicaoCampo> camposNota() {
  return {inteiro("CODIGO_DA_ENT_COMERCIAL_1", Obrigatorio), numero("CODIGO_DA_ENT_COMERCIAL_2", Obrigatorio),
          inteiro("CODIGO_REDUZIDO", Obrigatorio), numero("NUMERO_NOTA_FISCAL_SAIDA", Obrigatorio),
          data("DATA_EMISSAO_NF_SAIDA", Obrigatorio)};
}
// An invoice item: the invoice key and the product.
QList<DefinicaoCampo> camposItemNota() { return camposNota() << numero("CODIGO_DO_PRODUTO", Obrigatorio); }

// --- Occurrence log, stores, branches, parameters and orders ---

// Key: the table's own numbering, so the log is walked in the order it was written.
DefinicaoTabela logsDeOcorrencia() {
  return tabela("LOGS_DE_OCORRENCIA",
                {autoIncremento("SEQUENCIA"), dataHora("DATA_DA_OCORRENCIA"), texto("DESCRICAO", 250)},
                {primario("SEQUENCIA")});
}

// CLIENTE_I: the store code, then the branch code so that the walk by store is stable. The name
// may be blank: the installer posts the store typed in before the distributor's master data names it.
DefinicaoTabela clientes() {
  return tabela("CLIENTES",
                {inteiro("CODIGO_DA_ENT_COMERCIAL_1"),
                 numero("CODIGO_DA_ENT_COMERCIAL_2", Obrigatorio),
                 texto("NOME_ENTIDADE_COMERCIAL", 60),
                 texto("CNPJ", 14),
                 data("VALIDADE_CNPJ"),
                 texto("INSCRICAO_ESTADUAL", 15),
                 numero("LICENCA_SECRET_DE_SAUDE"),
                 data("VALIDADE_LIC_SECRET_SAUDE"),
                 numero("VALOR_LIM_ENDIVIDAMENTO"),
                 numero("SALDO_FINAL"),
                 texto("COND_COMERC_MED", 60),
                 texto("COND_COMERC_PER", 60),
                 texto("DIRETORIO_PEDIDOS", 64),
                 texto("DIRETORIO_RETORNOS", 64),
                 texto("DIRETORIO_ESPELHOS", 64),
                 texto("DIRETORIO_TITULOS", 64),
                 texto("DIRETORIO_PRECOS", 64),
                 texto("DIRETORIO_PROMOCOES", 64),
                 texto("MASCARA_PEDIDOS", 32),
                 texto("MASCARA_RETORNOS", 32),
                 texto("MASCARA_ESPELHOS", 32),
                 texto("MASCARA_TITULOS", 32),
                 texto("MASCARA_PRECOS", 32),
                 texto("MASCARA_PROMOCOES", 32),
                 numero("CODIGO_ANTIGO"),
                 texto("USUARIO_CONEXAO", 32),
                 texto("SENHA_CONEXAO", 64),
                 texto("UF", 2),
                 dataHora("ATUALIZACAO_PRECOS"),
                 logico("ENVIAR_E_RECEBER_ARQUIVOS"),
                 dataHora("ATUALIZACAO_PROMOCOES"),
                 dataHora("ATUALIZACAO_PRECOS_GER"),
                 dataHora("ATUALIZACAO_ESTOQUE"),
                 dataHora("ATUALIZACAO_ABRANGENCIAS"),
                 texto("STATUS", 1),
                 texto("OPTANTE_SIMPLES", 1),
                 logico("PV"),
                 numero("NUMERO_DO_PEDIDO")},
                {primario(ChaveLoja),
                 secundario("CLIENTE_I", QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2;CODIGO_DA_ENT_COMERCIAL_1"))});
}

// Key: the branch code, by which the store list looks a branch's name up.
DefinicaoTabela distribuidoras() {
  return tabela("DISTRIBUIDORAS",
                {curto("CODIGO_DA_ENT_COMERCIAL_1", Obrigatorio), texto("NOME_ENTIDADE_COMERCIAL", 60),
                 texto("CNPJ_ENTIDADE_COMERCIAL", 14)},
                {primario(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1"))});
}

DefinicaoTabela rotasDeEntrega() {
  return tabela("ROTAS_DE_ENTREGA",
                {inteiro("CODIGO_DA_ENT_COMERCIAL_1", Obrigatorio), numero("CODIGO_DA_ENT_COMERCIAL_2", Obrigatorio),
                 texto("CODIGO_DA_ROTA_DE_ENTREGA", 8), hora("HR_DE_FECHAMENTO_PEDIDO"), hora("HORARIO_DE_EXPEDICAO")},
                {primario(ChaveLoja + QStringLiteral(";CODIGO_DA_ROTA_DE_ENTREGA"))});
}

// No key: one row, read and edited in place.
DefinicaoTabela parametrosDoSistema() {
  return tabela("PARAMETROS_DO_SISTEMA",
                {texto("TIPO_DE_CONEXAO", 1), texto("PARAMETROS_DE_CONEXAO", 32), texto("PROXY_ENDERECO", 32),
                 numero("PROXY_PORTA"), texto("PROXY_USER", 32), texto("PROXY_SENHA", 32), texto("PROXY_TIPO", 32),
                 logico("FTP_PASSIVO"), texto("MODEM", 64), inteiro("INTERVALO_LIMPEZA_DADOS"),
                 dataHora("ULTIMA_LIMPEZA"), curto("INTERVALO_CONEXAO"), dataHora("ULTIMA_CONEXAO"),
                 inteiro("INTERVALO_BACKUP"), dataHora("ULTIMO_BACKUP"), texto("EMAIL_CONTATO", 64),
                 texto("SENHA_ADMINISTRADOR", 64)},
                {});
}

DefinicaoTabela pedidosDeVenda() {
  return tabela("PEDIDOS_DE_VENDA",
                camposPedido() << QList<DefinicaoCampo>{dataHora("DATA_ENVIO_DO_PEDIDO"),
                                                        dataHora("DATA_GERACAO_DO_PEDIDO", Obrigatorio),
                                                        texto("PEDIDO_NEGOCIADO", 7),
                                                        inteiro("QUANTIDADE_ITENS"),
                                                        inteiro("UNIDADES_ITENS"),
                                                        inteiro("UNIDADES_ITENS_ATENDIDOS"),
                                                        numero("VALOR_TOTAL_DO_PEDIDO"),
                                                        numero("VALOR_LIQUIDO_DO_PEDIDO"),
                                                        numero("VALOR_TOTAL_ATENDIDO"),
                                                        numero("NUMERO_DO_PEDIDO_NORVA")},
                {primario(ChavePedido)});
}

DefinicaoTabela itensDosPedidosDeVenda() {
  return tabela("ITENS_DOS_PEDIDOS_DE_VENDA",
                camposPedido() << QList<DefinicaoCampo>{
                    numero("CODIGO_DO_PRODUTO", Obrigatorio),
                    texto("CODIGO_DE_BARRAS", 14),
                    // Not required: an order return inserts the items it served that were not
                    // ordered with only the key and the served fields.
                    inteiro("QUANTIDADE_SOLICITADA"),
                    texto("CODIGO_DA_PROM_SOLICITADA", 7),
                    numero("DESCONTO_PROMOCAO_SOLIC"),
                    numero("PRECO_TOTAL_ITEM_SOLICITA"),  // not required, as above
                    texto("DESCRICAO_DO_PRODUTO", 40),
                    inteiro("QUANTIDADE_ATENDIDA"),
                    texto("CODIGO_DA_PROM_ATENDIDA", 7),
                    numero("DESCONTO_PROMOCAO_ATEND"),
                    numero("PRECO_TOTAL_ITEM_ATENDIDO"),
                    texto("MOTIVO_NAO_ATENDIMENTO", 60),
                    numero("DESCONTO_FINANCEIRO"),
                    numero("DESCONTO_CLIENTE"),
                    dataHora("DATA_GERACAO_DO_PEDIDO")},
                {primario(ChavePedido + QStringLiteral(";CODIGO_DO_PRODUTO"))});
}

// Ordered by the order key alone, an order's rows in the order written: its last row is its
// current status whatever the times, and the same status may be written twice.
DefinicaoTabela statusEmPedidos() {
  return tabela("STATUS_EM_PEDIDOS",
                camposPedido() << QList<DefinicaoCampo>{dataHora("HORARIO"), texto("CODIGO_DO_STATUS", 40, Obrigatorio),
                                                        dataHora("DATA_GERACAO_DO_PEDIDO")},
                {primarioRepetido(ChavePedido),
                 secundario("IDX_STATUS", ChavePedido + QStringLiteral(";CODIGO_DO_STATUS"))});
}

// --- Catalogue and promotions ---

// Brazil's states, and "OE" ("Outros estados"), the distributor's catalogue for the states it
// does not serve by name.
const QStringList UFs = {
    QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AP"), QStringLiteral("AM"), QStringLiteral("BA"),
    QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"), QStringLiteral("GO"), QStringLiteral("MA"),
    QStringLiteral("MT"), QStringLiteral("MS"), QStringLiteral("MG"), QStringLiteral("PA"), QStringLiteral("PB"),
    QStringLiteral("PR"), QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("RJ"), QStringLiteral("RN"),
    QStringLiteral("RS"), QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("SC"), QStringLiteral("SP"),
    QStringLiteral("SE"), QStringLiteral("TO"), QStringLiteral("OE")};

QList<DefinicaoCampo> camposProduto() {
  return {numero("CODIGO_DO_PRODUTO", Obrigatorio),
          texto("DESCRICAO_DO_PRODUTO", 40, Obrigatorio),
          texto("NIVEL_DE_ESTOQUE", 11),
          numero("PRECO_FABRICA", Obrigatorio),
          // Not required: the catalogue import blanks it unless the price is monitored and the
          // item is a medicine.
          numero("PRECO_CONSUMIDOR"),
          texto("CONTROLE_DE_PRECOS", 15),
          texto("CODIGO_DE_BARRAS", 14),
          curto("GRUPO_DO_PRODUTO", Obrigatorio),
          texto("NOME_DO_GRUPO_DO_PRODUTO", 60),
          texto("TARJA_DO_PRODUTO", 15),
          curto("QUANTIDADE_NA_EMBALAGEM"),
          texto("UNIDADE_DE_MEDIDA", 20),
          texto("ONEROSO", 3),
          inteiro("QUANTIDADE_UNITARIA"),
          texto("PSICOTROPICO", 3),
          texto("CLASSIFICACAO_FISCAL", 10),
          texto("TIPO_DE_ICMS", 15, Obrigatorio),
          numero("PERCENTUAL_DE_ICMS", Obrigatorio),
          texto("LISTA_PISCOFINS", 15),
          texto("TIPO_DE_ITEM", 15),
          texto("NOME_DO_LABORATORIO", 60),
          curto("CODIGO_DO_LABORATORIO"),
          texto("CATEGORIA", 20),
          curto("PRAZO_DEVOLUCAO"),
          texto("FORMA_DE_ARMAZENAMENTO", 60)};
}

DefinicaoTabela produtos(const QString& nome) {
  return DefinicaoTabela{nome, camposProduto(),
                         {primario(QStringLiteral("CODIGO_DO_PRODUTO")),
                          secundario("IDX_DESCRICAO", QStringLiteral("DESCRICAO_DO_PRODUTO")),
                          secundario("IDX_GRUPO", QStringLiteral("GRUPO_DO_PRODUTO")),
                          secundario("IDX_LABOR", QStringLiteral("CODIGO_DO_LABORATORIO")),
                          secundario("IDX_CATEGORIA", QStringLiteral("CATEGORIA")),
                          secundario("IDX_TIPOITEM", QStringLiteral("TIPO_DE_ITEM"))}};
}

// The grid's product fields in the product table's order, none required, then the promotion's
// two. Key: the product code (each view copies a product once); IDX_DESCRICAO needs a primary.
DefinicaoTabela produtosTemp() {
  QList<DefinicaoCampo> campos;
  for (DefinicaoCampo campo : camposProduto()) {
    if (campo.nome == QLatin1String("PRAZO_DEVOLUCAO") || campo.nome == QLatin1String("FORMA_DE_ARMAZENAMENTO"))
      continue;
    campo.obrigatorio = false;
    campos << campo;
  }
  campos << numero("DESCONTO") << texto("CODIGO_PROMOCAO", 7);
  return tabela("PRODUTOS_TEMP", campos,
                {primario(QStringLiteral("CODIGO_DO_PRODUTO")),
                 secundario("IDX_DESCRICAO", QStringLiteral("DESCRICAO_DO_PRODUTO"))});
}

DefinicaoTabela gruposDeProdutos() {
  return tabela("GRUPOS_DE_PRODUTOS", {numero("CODIGO_DO_GRUPO"), texto("DESCRICAO_DO_GRUPO", 40)},
                {primario(QStringLiteral("CODIGO_DO_GRUPO"))});
}

// Key: the code the table numbers; IDX_DESCRICAO: the catalogue import finds laboratories by name.
DefinicaoTabela laboratorios() {
  return tabela("LABORATORIOS", {autoIncremento("CODIGO_DO_LABORATORIO"), texto("DESCRICAO_DO_LABORATORIO", 60)},
                {primario(QStringLiteral("CODIGO_DO_LABORATORIO")),
                 secundario("IDX_DESCRICAO", QStringLiteral("DESCRICAO_DO_LABORATORIO"))});
}

DefinicaoTabela itensDevolucao() {
  return tabela("ITENS_DEVOLUCAO",
                campoLoja() << QList<DefinicaoCampo>{numero("CODIGO_DO_ITEM"), texto("ACEITA_DEVOLUCAO", 1),
                                                     inteiro("PRAZO_DEVOLUCAO")},
                {primario(ChaveLoja + QStringLiteral(";CODIGO_DO_ITEM"))});
}

// ORIGEM_IDX: a store's flags by origin.
DefinicaoTabela itensNovos() {
  return tabela("ITENS_NOVOS",
                campoLoja() << QList<DefinicaoCampo>{numero("CODIGO_DO_PRODUTO", Obrigatorio), texto("ORIGEM", 1),
                                                     data("DATA_CARGA"), logico("ITEM_SOLICITADO")},
                {primario(ChaveLoja + QStringLiteral(";CODIGO_DO_PRODUTO")),
                 secundario("ORIGEM_IDX", QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2;ORIGEM"))});
}

DefinicaoTabela promocoes() {
  return tabela("PROMOCOES",
                {numero("CODIGO_DO_CLIENTE", Obrigatorio), texto("CODIGO_DA_PROMOCAO", 7, Obrigatorio),
                 texto("DESCRICAO_DA_PROMOCAO", 60, Obrigatorio), texto("CONDICAO_COMERCIALIZACAO", 60),
                 data("DATA_INICIAL_DA_PROMOCAO"), data("DATA_FINAL_DA_PROMOCAO"), curto("QUANTIDADE_MINIMA_PROMOC"),
                 inteiro("NUMERO_MINIMO_ITENS"), numero("VALOR_MINIMO_PROMOCAO"), texto("REGRA_DA_PROMOCAO", 255)},
                {primario(QStringLiteral("CODIGO_DO_CLIENTE;CODIGO_DA_PROMOCAO"))});
}

DefinicaoTabela itensPromocao() {
  return tabela("ITENS_PROMOCAO",
                {numero("CODIGO_DO_CLIENTE", Obrigatorio), texto("CODIGO_DA_PROMOCAO", 7, Obrigatorio),
                 numero("CODIGO_DO_PRODUTO", Obrigatorio), numero("PERCENTUAL_DE_DESCONTO"), curto("QUANTIDADE_MINIMA"),
                 numero("VALOR_MINIMO"), logico("ITEM_OBRIGATORIO"), data("DATA_FINAL_DA_PROMOCAO")},
                {primario(QStringLiteral("CODIGO_DO_CLIENTE;CODIGO_DA_PROMOCAO;CODIGO_DO_PRODUTO"))});
}

DefinicaoTabela promoAutomatica() {
  return tabela("PROMO_AUTOMATICA",
                campoLoja() << QList<DefinicaoCampo>{numero("CODIGO_DO_PRODUTO"), texto("CODIGO_DA_PROMOCAO", 7),
                                                     numero("DESCONTO")},
                {primario(ChaveLoja + QStringLiteral(";CODIGO_DO_PRODUTO"))});
}

// --- Invoices, bills, messages and returns ---

// Key: the invoice key, by which the invoice import finds an invoice. IDX_DATA: by issue day.
DefinicaoTabela notasFiscais() {
  return tabela("NOTAS_FISCAIS",
                camposNota() << numeros({"VALOR_TOTAL_DA_NOTA", "VALOR_LIQUIDO_DA_NOTA", "VALOR_BASE_ICMS_TOTAL",
                                         "VALOR_ICMS_TOTAL", "VALOR_BASE_CALCULO_RED", "VALOR_ICMS_BASE_CALC_RED",
                                         "VALOR_BASE_CALCULO_ST", "VALOR_ST", "VALOR_ICMS_COM_ST",
                                         "VALOR_DESCONTO_PRECO", "VALOR_DESCONTO_PADRAO", "VALOR_DESCONTO_PROMOC",
                                         "VALOR_DESCONTO_ITEM", "VALOR_BASE_CALCULO_IPI", "VALOR_IPI",
                                         "VALOR_REPASSE", "VALOR_DESPESAS", "VALOR_FRETE"})
                             << QList<DefinicaoCampo>{texto("CODIGO_CFOP1", 5), texto("CODIGO_CFOP2", 5),
                                                      texto("CHAVE_DE_ACESSO", 44), texto("CHAVE_DE_DADOS", 36),
                                                      texto("NOME_PROGRAMA_OL", 60)},
                {primario(ChaveNota), secundario("IDX_DATA", QStringLiteral("DATA_EMISSAO_NF_SAIDA"))});
}

// Key: the invoice key and the product, one row per item, as the invoice import finds it.
DefinicaoTabela itensDaNotaFiscal() {
  return tabela("ITENS_DA_NOTA_FISCAL",
                camposItemNota() << inteiro("QUANTIDADE")
                                 << numeros({"VALOR_UNITARIO", "VALOR_BRUTO", "VALOR_TOTAL_ITEM",
                                             "PERCENTUAL_REPASSE_ITEM", "VALOR_REPASSE", "PERCENTUAL_DESCONTO_PRECO",
                                             "VALOR_DESCONTO_PRECO", "PERCENTUAL_DESCONTO_ITEM", "VALOR_DESCONTO_ITEM",
                                             "PERCENTUAL_DESC_PADRAO", "VALOR_DESCONTO_PADRAO",
                                             "PERCENTUAL_DESC_PROMOC", "VALOR_DESCONTO_PROMOC", "ALIQUOTA_ICMS",
                                             "BASE_DE_CALCULO_ICMS", "VALOR_ICMS", "VALOR_BASE_CALCULO_RED",
                                             "VALOR_ICMS_BASE_CALC_RED", "VALOR_BASE_ST", "VALOR_ST",
                                             "VALOR_BASE_CALC_ICMS_ST", "VALOR_ICMS_ST", "PRECO_FABRICA",
                                             "PRECO_CONSUMIDOR", "PERCENTUAL_IPI", "VALOR_BASE_IPI"}),
                {primario(ChaveNota + QStringLiteral(";CODIGO_DO_PRODUTO"))});
}

// Key: the item, then batch number, entry day and sequence. The desk finds an item's batch by
// the item alone; the installer's build keeps every batch of an item, found by all of them.
DefinicaoTabela lotesDoProduto() {
  return tabela("LOTES_DO_PRODUTO",
                camposItemNota() << QList<DefinicaoCampo>{texto("NUMERO_LOTE_ORIGEM", 20),
                                                          data("DATA_FABRICACAO_LOTE_ITEM"),
                                                          data("DATA_VALIDADE_LOTE_ITEM"), data("DATA_ENTRADA_NORVA"),
                                                          inteiro("SEQUENCIA"), inteiro("QUANTIDADE")},
                {primario(ChaveNota +
                          QStringLiteral(";CODIGO_DO_PRODUTO;NUMERO_LOTE_ORIGEM;DATA_ENTRADA_NORVA;SEQUENCIA"))});
}

DefinicaoTabela titulosNotaFiscal() {
  return tabela("TITULOS_NOTA_FISCAL",
                camposNota() << QList<DefinicaoCampo>{numero("NUMERO_BASE_TITULO", Obrigatorio),
                                                      curto("SEQUENCIA_DO_TITULO", Obrigatorio), inteiro("PRAZO"),
                                                      data("DATA_DE_VENCIMENTO_TITULO"), numero("VALOR_DO_TITULO"),
                                                      numero("SERIE_DO_TITULO", Obrigatorio)},
                {primario(ChaveNota + QStringLiteral(";NUMERO_BASE_TITULO;SEQUENCIA_DO_TITULO"))});
}

// CODIGO_DA_ENT2_IDX: a store's bills by due date.
DefinicaoTabela titulosPagar() {
  return tabela("TITULOS_PAGAR",
                {numero("NUMERO_BASE_TITULO", Obrigatorio), numero("SERIE_DO_TITULO", Obrigatorio),
                 numero("TIPO_DE_TITULO"), numero("VALOR_DO_TITULO", Obrigatorio), data("DATA_DE_VENCIMENTO_TITULO"),
                 numero("CODIGO_DA_ENT_COMERCIAL_1", Obrigatorio), numero("CODIGO_DA_ENT_COMERCIAL_2", Obrigatorio),
                 data("DATA_DE_EMISSAO")},
                {primario(QStringLiteral("NUMERO_BASE_TITULO;SERIE_DO_TITULO")),
                 secundario("CODIGO_DA_ENT2_IDX",
                            QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2;DATA_DE_VENCIMENTO_TITULO"))});
}

// Ordered by store and time of writing (IDX_ENVIADA needs a primary); two messages written in the
// same instant are both kept.
DefinicaoTabela mensagensEnvio() {
  return tabela("MENSAGENS_ENVIO",
                {numero("CODIGO_DA_ENT_COMERCIAL_2", Obrigatorio), dataHora("DATA_DE_ENVIO", Obrigatorio),
                 texto("MENSAGEM_ENVIADA", 1, Obrigatorio), texto("CONTATO", 50), texto("TIPO", 11, Obrigatorio),
                 memo("TEXTO", 240, Obrigatorio), texto("RETORNO_POR_EMAIL", 1)},
                {primarioRepetido(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2;DATA_DE_ENVIO")),
                 secundario("IDX_ENVIADA", QStringLiteral("MENSAGEM_ENVIADA"))});
}

// Ordered by store and time of import; two messages imported in the same instant are both kept.
DefinicaoTabela mensagensRecebimento() {
  return tabela("MENSAGENS_RECEBIMENTO",
                {numero("CODIGO_DA_ENT_COMERCIAL_2", Obrigatorio), dataHora("DATA_DE_RECEBIMENTO", Obrigatorio),
                 texto("TEXTO", 255)},
                {primarioRepetido(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2;DATA_DE_RECEBIMENTO"))});
}

// Both returns schemas: the desk's fields and the return-status import's. Key: the request
// number, on which the returned items hang.
DefinicaoTabela devolucao() {
  return tabela("DEVOLUCAO",
                QList<DefinicaoCampo>{numero("SOLICITACAO"), numero("CODIGO_DA_ENT_COMERCIAL_2", Obrigatorio),
                                      texto("MOTIVO_DEVOLUCAO", 255, Obrigatorio)}
                    << numeros({"VALOR_TOTAL_PRODUTOS", "VALOR_TOTAL_NOTA", "VALOR_BASE_ST", "VALOR_ST",
                                "BASE_DE_CALCULO_ICMS", "VALOR_ICMS", "VALOR_DESCONTO_PRECO", "VALOR_DESCONTO_ITEM",
                                "VALOR_DESCONTO_PADRAO", "VALOR_DESCONTO_PROMOC"})
                    << QList<DefinicaoCampo>{texto("AUTORIZACAO", 20), texto("AUTORIZADO_POR", 50),
                                             numero("SOLICITACAO_NORVA"),
                                             // Not required: the desk's returns window writes
                                             // requests without a reason code.
                                             numero("CODIGO_DEVOLUCAO"), memo("OBSERVACAO_NORVA", 240),
                                             numero("IDENTIFICADOR_EDI")},
                {primario(QStringLiteral("SOLICITACAO"))});
}

// Key: the request and the invoice item, the seven values by which the returns window finds a row.
DefinicaoTabela itensDaNotaDevolucao() {
  return tabela("ITENS_DA_NOTA_DEVOLUCAO",
                QList<DefinicaoCampo>{numero("SOLICITACAO")}
                    << camposItemNota() << inteiro("QUANTIDADE_DEVOL")
                    << numeros({"VALOR_BRUTO", "VALOR_UNITARIO", "VALOR_TOTAL_ITEM", "ALIQUOTA_ICMS",
                                "BASE_DE_CALCULO_ICMS", "VALOR_ICMS", "VALOR_BASE_ST", "VALOR_ST",
                                "VALOR_BASE_CALC_ICMS_ST", "VALOR_ICMS_ST", "VALOR_BASE_CALCULO_RED",
                                "VALOR_ICMS_BASE_CALC_RED", "PERC_REPASSE", "VALOR_REPASSE", "PERC_DESCONTO_PRECO",
                                "VALOR_DESCONTO_PRECO", "PERC_DESCONTO_ITEM", "VALOR_DESCONTO_ITEM",
                                "PERC_DESCONTO_PADRAO", "VALOR_DESCONTO_PADRAO", "PERC_DESCONTO_PROMOC",
                                "VALOR_DESCONTO_PROMOC", "CODIGO_DEVOLUCAO"})
                    << texto("MOTIVO_DEVOLUCAO", 255),
                {primario(QStringLiteral("SOLICITACAO;") + ChaveNota + QStringLiteral(";CODIGO_DO_PRODUTO"))});
}

// Key: the reason code, on which requests are joined to their reasons.
DefinicaoTabela motivosDevolucao() {
  return tabela("MOTIVOS_DEVOLUCAO",
                {numero("CODIGO_DEVOLUCAO", Obrigatorio), texto("CODIGO_EMPRESA", 3), numero("NIVEL", Obrigatorio),
                 texto("DESCRICAO_DEVOLUCAO", 60), numero("CODIGO_DO_TIPO_PAI"), texto("ANALITICO", 1),
                 logico("OBRIGA_ORIGEM_DO_ITEM"), logico("OBRIGA_TIPO_POR_ITEM")},
                {primario(QStringLiteral("CODIGO_DEVOLUCAO"))});
}

// Key: the request and the time, a request's history in order.
DefinicaoTabela statusDevolucao() {
  return tabela("STATUS_DEVOLUCAO",
                {numero("SOLICITACAO", Obrigatorio), dataHora("HORA_STATUS"),
                 numero("CODIGO_DA_ENT_COMERCIAL_2", Obrigatorio), texto("DESCRICAO_STATUS", 255)},
                {primario(QStringLiteral("SOLICITACAO;HORA_STATUS"))});
}

DefinicaoTabela lotesDevolucaoDoProduto() {
  return tabela("LOTES_DEVOLUCAO_DO_PRODUTO",
                QList<DefinicaoCampo>{numero("SOLICITACAO", Obrigatorio)}
                    << camposItemNota()
                    << QList<DefinicaoCampo>{data("DATA_ENTRADA_NORVA"), texto("NUMERO_LOTE_ORIGEM", 20),
                                             inteiro("SEQUENCIA", Obrigatorio), inteiro("QUANTIDADE"),
                                             inteiro("CODIGO_DEVOLUCAO"), texto("MOTIVO_DEVOLUCAO", 255),
                                             memo("OBSERVACAO_NORVA", 240), inteiro("QUANTIDADE_APROVADA")},
                {primario(QStringLiteral("SOLICITACAO;") + ChaveNota +
                          QStringLiteral(";CODIGO_DO_PRODUTO;DATA_ENTRADA_NORVA;NUMERO_LOTE_ORIGEM;SEQUENCIA"))});
}

// Key: request, product, reason, batch number and expiry day; idxProd: the return-status import
// finds a batch by request, product, batch number and batch day.
DefinicaoTabela itensLotesDevolucaoSo() {
  return tabela("ITENS_LOTES_DEVOLUCAO_SO",
                {numero("SOLICITACAO", Obrigatorio), numero("CODIGO_DO_PRODUTO", Obrigatorio),
                 inteiro("CODIGO_DEVOLUCAO", Obrigatorio), texto("NUMERO_LOTE_ORIGEM", 20),
                 data("DATA_VALIDADE_DO_ITEM"), inteiro("CODIGO_DA_ENT_COMERCIAL_1"),
                 numero("CODIGO_DA_ENT_COMERCIAL_2"), inteiro("QUANTIDADE"), numero("NUMERO_NOTA_FISCAL_SAIDA"),
                 data("DATA_EMISSAO_NF_SAIDA"), inteiro("CODIGO_REDUZIDO"), inteiro("QUANTIDADE_APROVADA"),
                 texto("MOTIVO_DEVOLUCAO", 255), memo("OBSERVACAO_NORVA", 240)},
                {primario(QStringLiteral(
                     "SOLICITACAO;CODIGO_DO_PRODUTO;CODIGO_DEVOLUCAO;NUMERO_LOTE_ORIGEM;DATA_VALIDADE_DO_ITEM")),
                 secundario("idxProd",
                            QStringLiteral("SOLICITACAO;CODIGO_DO_PRODUTO;NUMERO_LOTE_ORIGEM;DATA_VALIDADE_DO_ITEM"))});
}

// The packages whose import committed, each written in its import's own transaction, so that a
// package met again (left in the work folder by a kill or a power cut, or fetched again from a
// server that kept it) is not imported twice. Key: the package's name; its text's size and
// checksum tell a package written anew under that name. ULTIMO_DIA_VISTO: the day of its import
// or of the last listing that showed it on the server, for the data cleanup.
DefinicaoTabela pacotesImportados() {
  return tabela("PACOTES_IMPORTADOS",
                {texto("NOME_DO_PACOTE", 255, Obrigatorio), inteiro("TAMANHO_DO_TEXTO", Obrigatorio),
                 texto("SOMA_DO_TEXTO", 64, Obrigatorio), data("ULTIMO_DIA_VISTO")},
                {primario(QStringLiteral("NOME_DO_PACOTE"))});
}

QList<DefinicaoTabela> criaModelo() {
  QList<DefinicaoTabela> modelo{logsDeOcorrencia(), clientes(),       distribuidoras(),
                                rotasDeEntrega(),   parametrosDoSistema(), pedidosDeVenda(),
                                itensDosPedidosDeVenda(), statusEmPedidos()};
  // Plain "PRODUTOS" serves stores without a state.
  modelo << produtos(QStringLiteral("PRODUTOS"));
  for (const QString& uf : UFs) modelo << produtos(QStringLiteral("PRODUTOS") + uf);
  modelo << produtosTemp() << gruposDeProdutos() << laboratorios() << itensDevolucao() << itensNovos()
         << promocoes() << itensPromocao() << promoAutomatica();
  modelo << notasFiscais() << itensDaNotaFiscal() << lotesDoProduto() << titulosNotaFiscal() << titulosPagar()
         << mensagensEnvio() << mensagensRecebimento() << devolucao() << itensDaNotaDevolucao()
         << motivosDevolucao() << statusDevolucao() << lotesDevolucaoDoProduto() << itensLotesDevolucaoSo();
  modelo << pacotesImportados();
  return modelo;
}
}  // namespace

const QList<DefinicaoTabela>& ModeloDados() {
  static const QList<DefinicaoTabela> modelo = criaModelo();
  return modelo;
}

const DefinicaoTabela* TabelaDoModelo(const QString& nome) {
  const QString procurado = Database::normalizeName(nome);
  for (const DefinicaoTabela& def : ModeloDados())
    if (def.nome == procurado) return &def;
  return nullptr;
}
