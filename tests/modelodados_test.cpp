// The data model and the installed data folder laid out from it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "core/Consultas.h"
#include "core/EstruturaTabela.h"
#include "core/db/DadosInstalados.h"
#include "core/db/Database.h"
#include "core/db/ErroBanco.h"
#include "core/db/ModeloDados.h"
#include "core/db/Table.h"
#include "tests/support/QtPrint.h"

namespace {
// Each state code gets its own copy of the product table, named "PRODUTOS" followed by the code,
// so these 28 codes add 28 product tables beside the plain one.
const QStringList UFs = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                         "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO", "OE"};

// The full list of table names the model must hold: these 31 fixed names plus one per state code,
// 59 in all.
QStringList nomesEsperados() {
  QStringList nomes = {"LOGS_DE_OCORRENCIA", "CLIENTES", "DISTRIBUIDORAS", "ROTAS_DE_ENTREGA",
                       "PARAMETROS_DO_SISTEMA", "PEDIDOS_DE_VENDA", "ITENS_DOS_PEDIDOS_DE_VENDA",
                       "STATUS_EM_PEDIDOS", "PRODUTOS", "PRODUTOS_TEMP", "GRUPOS_DE_PRODUTOS", "LABORATORIOS",
                       "ITENS_DEVOLUCAO", "ITENS_NOVOS", "PROMOCOES", "ITENS_PROMOCAO", "PROMO_AUTOMATICA",
                       "NOTAS_FISCAIS", "ITENS_DA_NOTA_FISCAL", "LOTES_DO_PRODUTO", "TITULOS_NOTA_FISCAL",
                       "TITULOS_PAGAR", "MENSAGENS_ENVIO", "MENSAGENS_RECEBIMENTO", "DEVOLUCAO",
                       "ITENS_DA_NOTA_DEVOLUCAO", "MOTIVOS_DEVOLUCAO", "STATUS_DEVOLUCAO",
                       "LOTES_DEVOLUCAO_DO_PRODUTO", "ITENS_LOTES_DEVOLUCAO_SO", "PACOTES_IMPORTADOS"};
  // For example "RS" gives "PRODUTOSRS", the copy that CamposObrigatorios reads.
  for (const QString& uf : UFs) nomes << "PRODUTOS" + uf;
  return nomes;
}

// Throws std::runtime_error naming the table instead of returning null, so a table missing from
// the model fails the test with a readable message rather than a null dereference.
const DefinicaoTabela& tabela(const QString& nome) {
  const DefinicaoTabela* def = TabelaDoModelo(nome);
  if (!def) throw std::runtime_error(("tabela ausente do modelo: " + nome).toStdString());
  return *def;
}

// Field names in definition order; order matters because tests compare whole lists, such as
// CLIENTES' last two fields or PRODUTOS_TEMP against PRODUTOS.
QStringList nomesDosCampos(const DefinicaoTabela& def) {
  QStringList nomes;
  for (const DefinicaoCampo& c : def.campos) nomes << c.nome;
  return nomes;
}

// Exact, case-sensitive match on the index name, and null when none matches; since a primary key
// has an empty name, passing "" finds it.
const DefinicaoIndice* indice(const DefinicaoTabela& def, const QString& nome) {
  for (const DefinicaoIndice& i : def.indices)
    if (i.nome == nome) return &i;
  return nullptr;
}
}  // namespace

// The set-size check reports a repeated table name on its own; the sorted comparison then ignores
// the model's order and demands exactly the 59 expected names.
TEST(ModeloDados, TodasAsTabelasUmaVezCada) {
  QStringList nomes;
  for (const DefinicaoTabela& def : ModeloDados()) nomes << def.nome;
  EXPECT_EQ(nomes.size(), QSet<QString>(nomes.begin(), nomes.end()).size());
  QStringList esperados = nomesEsperados();
  esperados.sort();
  nomes.sort();
  EXPECT_EQ(nomes, esperados);
}

// The state copies must repeat the plain table's fields and indexes exactly; the state code in the
// message names the copy that differs.
TEST(ModeloDados, TabelaDeProdutosIgualParaCadaEstado) {
  const DefinicaoTabela& simples = tabela("PRODUTOS");
  for (const QString& uf : UFs) {
    const DefinicaoTabela& estado = tabela("PRODUTOS" + uf);
    EXPECT_EQ(estado.campos, simples.campos) << uf.toStdString();
    EXPECT_EQ(estado.indices, simples.indices) << uf.toStdString();
  }
}

// Lookup accepts lower case and a trailing ".DB" in either case, and yields the same definition
// object as the bare upper-case name; an unknown name gives null.
TEST(ModeloDados, BuscaPeloNomeEmQualquerForma) {
  EXPECT_EQ(TabelaDoModelo("clientes.db"), TabelaDoModelo("CLIENTES"));
  EXPECT_EQ(TabelaDoModelo("CLIENTES.DB")->nome, QStringLiteral("CLIENTES"));
  EXPECT_EQ(TabelaDoModelo("NAO_EXISTE"), nullptr);
}

// CLIENTES has 38 fields, more than a structure record can hold, so the record keeps only the
// first MaximoCamposEstrutura; the last two, at positions 36 and 37, are PV and NUMERO_DO_PEDIDO.
TEST(ModeloDados, ClientesPassaDoLimiteDoRegistro) {
  const DefinicaoTabela& clientes = tabela("CLIENTES");
  EXPECT_EQ(clientes.campos.size(), 38);
  EXPECT_GT(clientes.campos.size(), MaximoCamposEstrutura);
  EXPECT_EQ(nomesDosCampos(clientes).mid(36), (QStringList{"PV", "NUMERO_DO_PEDIDO"}));
}

// Every table keeps to what the engine and the structure file can hold, and its indexes name
// its own fields.
TEST(ModeloDados, DefinicoesConsistentes) {
  for (const DefinicaoTabela& def : ModeloDados()) {
    SCOPED_TRACE(def.nome.toStdString());
    const QStringList campos = nomesDosCampos(def);
    // Duplicate field names show up as a set smaller than the list.
    EXPECT_EQ(campos.size(), QSet<QString>(campos.begin(), campos.end()).size());
    // The three extra characters leave room for the ".DB" suffix, which the structure file stores
    // with the name.
    EXPECT_LE(def.nome.size() + 3, TamanhoNomeEstrutura);
    for (const DefinicaoCampo& c : def.campos) {
      EXPECT_LE(c.nome.size(), TamanhoNomeEstrutura);
      // Only text and memo fields carry a size: a sized field of any other type, or a text or memo
      // without one, fails.
      const bool comTamanho = c.tipo == TipoCampo::Texto || c.tipo == TipoCampo::Memo;
      EXPECT_EQ(c.tamanho > 0, comTamanho) << c.nome.toStdString();
    }
    EXPECT_LE(def.indices.size(), MaximoIndicesEstrutura);
    // Position 0 must hold the primary key and no later position may, so a table whose only
    // indexes are secondary fails here.
    for (int n = 0; n < def.indices.size(); ++n) {
      const DefinicaoIndice& i = def.indices.at(n);
      EXPECT_EQ(i.primario(), n == 0) << "a primary key comes first, and a secondary index needs one";
      // A primary key is unnamed and every secondary index has a name, which is what lets the
      // indice helper find the key by "".
      EXPECT_EQ(i.nome.isEmpty(), i.primario());
      // campos is one semicolon-joined string, so its character length is what must fit the
      // structure slot; listaCampos splits it so each named field can be checked against the
      // table.
      EXPECT_LE(i.campos.size(), TamanhoCamposIndiceEstrutura);
      for (const QString& campo : i.listaCampos()) EXPECT_TRUE(campos.contains(campo)) << campo.toStdString();
    }
  }
}

// Each case pins a table's index, named or primary, to its exact field string, fields joined by
// semicolons in key order.
TEST(ModeloDados, ChavesEIndicesNomeados) {
  struct Caso {
    const char* tabela;
    const char* indice;  // "" = primary key
    const char* campos;
  };
  const Caso casos[] = {
      {"CLIENTES", "", "CODIGO_DA_ENT_COMERCIAL_1;CODIGO_DA_ENT_COMERCIAL_2"},
      {"ROTAS_DE_ENTREGA", "", "CODIGO_DA_ENT_COMERCIAL_1;CODIGO_DA_ENT_COMERCIAL_2;CODIGO_DA_ROTA_DE_ENTREGA"},
      {"PEDIDOS_DE_VENDA", "", "CODIGO_DA_ENT_COMERCIAL_1;CODIGO_DA_ENT_COMERCIAL_2;NUMERO_DO_PEDIDO"},
      {"ITENS_DOS_PEDIDOS_DE_VENDA", "",
       "CODIGO_DA_ENT_COMERCIAL_1;CODIGO_DA_ENT_COMERCIAL_2;NUMERO_DO_PEDIDO;CODIGO_DO_PRODUTO"},
      {"STATUS_EM_PEDIDOS", "", "CODIGO_DA_ENT_COMERCIAL_1;CODIGO_DA_ENT_COMERCIAL_2;NUMERO_DO_PEDIDO"},
      {"STATUS_EM_PEDIDOS", "IDX_STATUS",
       "CODIGO_DA_ENT_COMERCIAL_1;CODIGO_DA_ENT_COMERCIAL_2;NUMERO_DO_PEDIDO;CODIGO_DO_STATUS"},
      {"PRODUTOS", "", "CODIGO_DO_PRODUTO"},
      {"PRODUTOS", "IDX_DESCRICAO", "DESCRICAO_DO_PRODUTO"},
      {"PRODUTOS", "IDX_GRUPO", "GRUPO_DO_PRODUTO"},
      {"PRODUTOS", "IDX_LABOR", "CODIGO_DO_LABORATORIO"},
      {"PRODUTOS", "IDX_CATEGORIA", "CATEGORIA"},
      {"PRODUTOS", "IDX_TIPOITEM", "TIPO_DE_ITEM"},
      {"PRODUTOS_TEMP", "IDX_DESCRICAO", "DESCRICAO_DO_PRODUTO"},
      {"GRUPOS_DE_PRODUTOS", "", "CODIGO_DO_GRUPO"},
      {"ITENS_DEVOLUCAO", "", "CODIGO_DA_ENT_COMERCIAL_1;CODIGO_DA_ENT_COMERCIAL_2;CODIGO_DO_ITEM"},
      {"ITENS_NOVOS", "", "CODIGO_DA_ENT_COMERCIAL_1;CODIGO_DA_ENT_COMERCIAL_2;CODIGO_DO_PRODUTO"},
      {"PROMOCOES", "", "CODIGO_DO_CLIENTE;CODIGO_DA_PROMOCAO"},
      {"ITENS_PROMOCAO", "", "CODIGO_DO_CLIENTE;CODIGO_DA_PROMOCAO;CODIGO_DO_PRODUTO"},
      {"PROMO_AUTOMATICA", "", "CODIGO_DA_ENT_COMERCIAL_1;CODIGO_DA_ENT_COMERCIAL_2;CODIGO_DO_PRODUTO"},
      {"TITULOS_NOTA_FISCAL", "",
       "CODIGO_DA_ENT_COMERCIAL_1;CODIGO_DA_ENT_COMERCIAL_2;CODIGO_REDUZIDO;NUMERO_NOTA_FISCAL_SAIDA;"
       "DATA_EMISSAO_NF_SAIDA;NUMERO_BASE_TITULO;SEQUENCIA_DO_TITULO"},
      {"TITULOS_PAGAR", "", "NUMERO_BASE_TITULO;SERIE_DO_TITULO"},
      {"LOTES_DEVOLUCAO_DO_PRODUTO", "",
       "SOLICITACAO;CODIGO_DA_ENT_COMERCIAL_1;CODIGO_DA_ENT_COMERCIAL_2;CODIGO_REDUZIDO;NUMERO_NOTA_FISCAL_SAIDA;"
       "DATA_EMISSAO_NF_SAIDA;CODIGO_DO_PRODUTO;DATA_ENTRADA_NORVA;NUMERO_LOTE_ORIGEM;SEQUENCIA"},
      {"ITENS_LOTES_DEVOLUCAO_SO", "idxProd", "SOLICITACAO;CODIGO_DO_PRODUTO;NUMERO_LOTE_ORIGEM;DATA_VALIDADE_DO_ITEM"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::string(caso.tabela) + " " + caso.indice);
    // tabela throws on an unknown table, while a missing index gives null and stops only this case
    // through ASSERT_NE.
    const DefinicaoIndice* i = indice(tabela(caso.tabela), caso.indice);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->campos, QString::fromLatin1(caso.campos));
  }
  // Indexes whose fields the model leaves open: their roles' first fields.
  EXPECT_TRUE(indice(tabela("CLIENTES"), "CLIENTE_I")->campos.startsWith("CODIGO_DA_ENT_COMERCIAL_2"));
  EXPECT_TRUE(indice(tabela("ITENS_NOVOS"), "ORIGEM_IDX")->listaCampos().contains("ORIGEM"));
  EXPECT_TRUE(indice(tabela("NOTAS_FISCAIS"), "IDX_DATA")->campos.startsWith("DATA_EMISSAO_NF_SAIDA"));
  EXPECT_TRUE(indice(tabela("TITULOS_PAGAR"), "CODIGO_DA_ENT2_IDX")->campos.startsWith("CODIGO_DA_ENT_COMERCIAL_2"));
  EXPECT_TRUE(indice(tabela("MENSAGENS_ENVIO"), "IDX_ENVIADA")->campos.startsWith("MENSAGEM_ENVIADA"));
  // This table has no index at all, not even a primary key, so the index loop in
  // DefinicoesConsistentes passes it trivially.
  EXPECT_TRUE(tabela("PARAMETROS_DO_SISTEMA").indices.isEmpty());
}

// Each case checks the required flag in both directions, so a field that becomes required, or
// stops being so, fails.
TEST(ModeloDados, CamposObrigatorios) {
  struct Caso {
    const char* tabela;
    const char* campo;
    bool obrigatorio;
  };
  const Caso casos[] = {
      {"CLIENTES", "CODIGO_DA_ENT_COMERCIAL_2", true},
      // The installer posts the store typed in before the master data names it.
      {"CLIENTES", "NOME_ENTIDADE_COMERCIAL", false},
      {"CLIENTES", "CODIGO_DA_ENT_COMERCIAL_1", false},
      {"PEDIDOS_DE_VENDA", "DATA_GERACAO_DO_PEDIDO", true},
      {"STATUS_EM_PEDIDOS", "CODIGO_DO_STATUS", true},
      // Left blank by the imports' own rules: not refused.
      {"PRODUTOSRS", "PRECO_CONSUMIDOR", false},
      {"ITENS_DOS_PEDIDOS_DE_VENDA", "QUANTIDADE_SOLICITADA", false},
      {"ITENS_DOS_PEDIDOS_DE_VENDA", "PRECO_TOTAL_ITEM_SOLICITA", false},
      {"DEVOLUCAO", "CODIGO_DEVOLUCAO", false},
      {"PRODUTOSRS", "DESCRICAO_DO_PRODUTO", true},
      {"PRODUTOSRS", "PRECO_FABRICA", true},
      {"PRODUTOSRS", "TIPO_DE_ICMS", true},
      {"DEVOLUCAO", "MOTIVO_DEVOLUCAO", true},
      {"MENSAGENS_ENVIO", "TEXTO", true},
      {"TITULOS_PAGAR", "CODIGO_DA_ENT_COMERCIAL_1", true},
      {"LOTES_DEVOLUCAO_DO_PRODUTO", "SEQUENCIA", true},
  };
  for (const Caso& caso : casos) {
    // campo() gives null for a field the table lacks, reported with its table and field name
    // before the flag is read.
    const DefinicaoCampo* c = tabela(caso.tabela).campo(caso.campo);
    ASSERT_NE(c, nullptr) << caso.tabela << "." << caso.campo;
    EXPECT_EQ(c->obrigatorio, caso.obrigatorio) << caso.tabela << "." << caso.campo;
  }
  // No field of these two tables may be required; every field is checked, not only listed cases.
  for (const DefinicaoCampo& c : tabela("PARAMETROS_DO_SISTEMA").campos) EXPECT_FALSE(c.obrigatorio);
  for (const DefinicaoCampo& c : tabela("PRODUTOS_TEMP").campos) EXPECT_FALSE(c.obrigatorio);
}

// PRODUTOS_TEMP must be PRODUTOS with two fields dropped and two appended, the rest in the same
// order; removeOne removing only the first match is enough because field names are unique.
TEST(ModeloDados, CopiaDeProdutosTemOsCamposDaGradeNaMesmaOrdem) {
  QStringList esperados = nomesDosCampos(tabela("PRODUTOS"));
  esperados.removeOne("PRAZO_DEVOLUCAO");
  esperados.removeOne("FORMA_DE_ARMAZENAMENTO");
  esperados << "DESCONTO" << "CODIGO_PROMOCAO";
  EXPECT_EQ(nomesDosCampos(tabela("PRODUTOS_TEMP")), esperados);
}

TEST(ModeloDados, DevolucaoTemOsDoisEsquemas) {
  const QStringList campos = nomesDosCampos(tabela("DEVOLUCAO"));
  for (const char* campo : {"AUTORIZACAO", "AUTORIZADO_POR", "SOLICITACAO_NORVA", "CODIGO_DEVOLUCAO",
                            "OBSERVACAO_NORVA", "IDENTIFICADOR_EDI"})
    EXPECT_TRUE(campos.contains(campo)) << campo;
  // OBSERVACAO_NORVA is a memo with size 240, in line with the rule that memos carry a size.
  const DefinicaoCampo* observacao = tabela("DEVOLUCAO").campo("OBSERVACAO_NORVA");
  EXPECT_EQ(observacao->tipo, TipoCampo::Memo);
  EXPECT_EQ(observacao->tamanho, 240);
}

// Each test gets its own temporary directory, so the "Dados" folder inside it starts absent and is
// removed with the directory.
class DadosInstalados : public ::testing::Test {
 protected:
  QString pastaDados() const { return pasta.filePath("Dados"); }

  // A fresh installed data folder; with `recriada`, its table `nome` as the repair re-creates it
  // from its structure record.
  void preparaDados(const QString& nome, bool recriada) {
    // Removing the folder first lets one test prepare it again on each pass of a loop, the second
    // pass starting as fresh as the first.
    QDir(pastaDados()).removeRecursively();
    CriaDadosInstalados(pastaDados());
    if (!recriada) return;
    // The table is built from the model, turned into a structure record, read back and created
    // from that reading, so it carries only what the record keeps.
    const QByteArray registro = EstruturaTabela::daDefinicao(*TabelaDoModelo(nome), nome + ".DB").registro();
    Database banco(pastaDados());
    banco.open();
    banco.createTable(EstruturaTabela::doRegistro(registro).definicao());
  }

  QTemporaryDir pasta;
};

TEST_F(DadosInstalados, CadaTabelaDoModeloVaziaEAsOpcoesNumaLinha) {
  CriaDadosInstalados(pastaDados());
  // The data folder must deny read to group and others and execute to others.
  EXPECT_EQ(QFile::permissions(pastaDados()) & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), 0);
  Database banco(pastaDados());
  banco.open();
  QStringList esperados;
  // Every model table must exist as its name plus ".DB", and no other table may be listed.
  for (const DefinicaoTabela& def : ModeloDados()) esperados << def.nome + ".DB";
  QStringList listadas = banco.tableNames();
  esperados.sort();
  listadas.sort();
  EXPECT_EQ(listadas, esperados);
  for (const DefinicaoTabela& def : ModeloDados()) {
    SCOPED_TRACE(def.nome.toStdString());
    EXPECT_EQ(banco.tableDefinition(def.nome), def);
    Table t(banco, def.nome);
    t.open();
    // Only two tables start with rows: PARAMETROS_DO_SISTEMA with one, DISTRIBUIDORAS with one per
    // entry of FiliaisDistribuidora; every other table is empty.
    const int linhas = def.nome == "PARAMETROS_DO_SISTEMA" ? 1 : def.nome == "DISTRIBUIDORAS" ? FiliaisDistribuidora().size() : 0;
    EXPECT_EQ(t.recordCount(), linhas);
    t.close();
  }
}

// The build's path: a fresh data folder and the structure file written from it.
TEST_F(DadosInstalados, ArquivoDeEstruturaDescreveOModelo) {
  CriaDadosInstalados(pastaDados());
  Database banco(pastaDados());
  banco.open();
  Table tabela(banco);
  // The structure file is written beside the data folder, not inside it.
  const QString arquivo = pasta.filePath("PCaravela.est");
  // An empty QString from GravaEstruturaTabelas means the file was written without error.
  EXPECT_EQ(GravaEstruturaTabelas(tabela, banco.tableNames(), arquivo), QString());
  banco.close();
  const QList<EstruturaTabela> lidas = LeArquivoEstrutura(arquivo);
  ASSERT_EQ(lidas.size(), ModeloDados().size());
  for (const EstruturaTabela& lida : lidas) {
    SCOPED_TRACE(lida.tabela.toStdString());
    const DefinicaoTabela* def = TabelaDoModelo(lida.tabela);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(lida.tabela, def->nome + ".DB");
    // Fields beyond MaximoCamposEstrutura are cut from the file, so for CLIENTES the read fields
    // are its first ones only; indexes are kept whole.
    EXPECT_EQ(lida.campos, def->campos.mid(0, MaximoCamposEstrutura));
    EXPECT_EQ(lida.indices, def->indices);
  }
}

// An order's status rows come back in the order written, whatever their times and texts: its last
// row is its current status, a repeated status is kept, and a deleted order stays deleted.
TEST_F(DadosInstalados, StatusDoPedidoNaOrdemEmQueForamGravados) {
  // Every row but the last shares one time and the last is an hour earlier, so an ordering by time
  // would move it; the expected order is the write order.
  const QDateTime segundo(QDate(2024, 5, 1), QTime(10, 30, 15));
  const QDateTime criacao(QDate(2024, 4, 30), QTime(9, 0));
  const struct {
    double pedido;
    const char* status;
    QDateTime horario;
  } gravados[] = {
      {13, "Pedido criado", segundo},
      {12, "Pedido criado", segundo},
      {13, "Pedido excluído", segundo},
      {13, "Pedido excluído", segundo},
      {13, "Retorno de pedido atualizado", segundo},
      {12, "Pedido enviado", segundo},
      {13, "Erro ao enviar pedido", segundo},
      {13, "Pedido enviado", segundo.addSecs(-3600)},
  };
  // Both the installed table and one rebuilt from its structure record must keep write order and
  // repeated rows.
  for (const bool recriada : {false, true}) {
    SCOPED_TRACE(recriada ? "recriada do registro de estrutura" : "pasta instalada");
    preparaDados("STATUS_EM_PEDIDOS", recriada);
    Database banco(pastaDados());
    banco.open();
    for (const auto& g : gravados)
      ASSERT_EQ(GravaStatusPedido(banco, 1001, g.status, 77, g.pedido, g.horario, criacao), "") << g.status;

    // As the main window shows them: the detail of the order on the order key.
    Table pedidos(banco, "PEDIDOS_DE_VENDA");
    pedidos.open();
    // The status rows are written before the orders exist; the orders 12 and 13 are posted only so
    // findKey can place the master on them.
    for (const double numero : {12, 13}) {
      pedidos.append();
      pedidos.fieldByName("CODIGO_DA_ENT_COMERCIAL_1").setAsInteger(1001);
      pedidos.fieldByName("CODIGO_DA_ENT_COMERCIAL_2").setAsFloat(77);
      pedidos.fieldByName("NUMERO_DO_PEDIDO").setAsFloat(numero);
      pedidos.fieldByName("DATA_GERACAO_DO_PEDIDO").setAsDateTime(criacao);
      pedidos.post();
    }
    Table status(banco, "STATUS_EM_PEDIDOS");
    status.open();
    // Linked this way, status shows only rows whose three key fields equal the current order's.
    status.setMasterSource(&pedidos, "CODIGO_DA_ENT_COMERCIAL_1;CODIGO_DA_ENT_COMERCIAL_2;NUMERO_DO_PEDIDO");
    ASSERT_TRUE(pedidos.findKey({1001, 77, 13}));
    QStringList lidos;
    // Order 13's six rows come back with both deletions kept and "Pedido enviado" last despite its
    // earlier time.
    for (status.first(); !status.eof(); status.next()) lidos << status.fieldByName("CODIGO_DO_STATUS").asString();
    EXPECT_EQ(lidos, (QStringList{"Pedido criado", "Pedido excluído", "Pedido excluído", "Retorno de pedido atualizado",
                                  "Erro ao enviar pedido", "Pedido enviado"}));
    ASSERT_TRUE(pedidos.findKey({1001, 77, 12}));
    // Order 12 has two rows, the later written being "Pedido enviado".
    status.last();
    EXPECT_EQ(status.fieldByName("CODIGO_DO_STATUS").asString(), "Pedido enviado");
    // Without the master all eight rows are visible again.
    status.setMasterSource(nullptr, {});
    EXPECT_EQ(status.recordCount(), int(std::size(gravados)));
    // IDX_STATUS adds the status text to the order key, so order 13, deleted twice, is found and
    // order 12, never deleted, is not.
    status.setIndexName("IDX_STATUS");
    EXPECT_TRUE(status.findKey({1001, 77, 13, "Pedido excluído"}));
    EXPECT_FALSE(status.findKey({1001, 77, 12, "Pedido excluído"}));
  }
}

// Messages imported, or written at the desk, in the same millisecond are all kept, a store's last
// one last.
TEST_F(DadosInstalados, MensagensNoMesmoInstanteFicamTodas) {
  // One instant to the millisecond for all three messages, so no time tells them apart.
  const QDateTime instante(QDate(2024, 5, 1), QTime(10, 30, 15, 123));
  const struct {
    const char* tabela;
    const char* data;
  } tabelas[] = {{"MENSAGENS_RECEBIMENTO", "DATA_DE_RECEBIMENTO"}, {"MENSAGENS_ENVIO", "DATA_DE_ENVIO"}};
  // Two tables, each installed and rebuilt, make four passes.
  for (const auto& t : tabelas)
    for (const bool recriada : {false, true}) {
      SCOPED_TRACE(std::string(t.tabela) + (recriada ? " recriada do registro de estrutura" : " da pasta instalada"));
      preparaDados(t.tabela, recriada);
      Database banco(pastaDados());
      banco.open();
      Table mensagens(banco, t.tabela);
      mensagens.open();
      // Store 1234's two messages surround one from store 55, so "last" for 1234 must skip the
      // other store's row.
      for (const auto& [loja, texto] : {std::pair{1234, "primeira"}, {55, "de outra loja"}, {1234, "segunda"}}) {
        mensagens.insert();
        mensagens.fieldByName("CODIGO_DA_ENT_COMERCIAL_2").setAsFloat(loja);
        mensagens.fieldByName(t.data).setAsDateTime(instante);
        mensagens.fieldByName("TEXTO").setAsString(texto);
        // findField gives null for a field the table lacks, so MENSAGEM_ENVIADA and TIPO are
        // filled only where they exist.
        if (Field* enviada = mensagens.findField("MENSAGEM_ENVIADA")) enviada->setAsString("N");
        if (Field* tipo = mensagens.findField("TIPO")) tipo->setAsString("Outros");
        // The first and third rows share store and instant, and both must still post.
        ASSERT_NO_THROW(mensagens.post()) << texto;
      }
      // The filter leaves store 1234's two rows; the last must be "segunda", the later written.
      mensagens.setFilter("CODIGO_DA_ENT_COMERCIAL_2 = 1234");
      mensagens.setFiltered(true);
      EXPECT_EQ(mensagens.recordCount(), 2);
      mensagens.last();
      EXPECT_EQ(mensagens.fieldByName("TEXTO").asString(), "segunda");
    }
}

// A data folder laid out by an earlier build, with the desk's password on its tables, comes up to
// the model with its rows; one it cannot open stays as it was.
TEST_F(DadosInstalados, PastaDeUmaCompilacaoAnteriorChegaAoModeloComAsLinhas) {
  CriaDadosInstalados(pastaDados());
  DefinicaoTabela antiga = tabela("STATUS_EM_PEDIDOS");
  // The earlier layout puts HORARIO and CODIGO_DO_STATUS into a unique primary key, unlike the
  // model.
  antiga.indices.first() = {QString(), "CODIGO_DA_ENT_COMERCIAL_1;CODIGO_DA_ENT_COMERCIAL_2;NUMERO_DO_PEDIDO;HORARIO;"
                            "CODIGO_DO_STATUS", ixPrimario | ixUnico};
  {
    Database banco(pastaDados());
    banco.open();
    banco.createTable(antiga);
    ASSERT_EQ(GravaStatusPedido(banco, 1001, "Pedido criado", 77, 13, QDateTime(QDate(2024, 5, 1), QTime(10, 0)), {}), "");
    Table status(banco, "STATUS_EM_PEDIDOS");
    // Opened exclusively so the master password can be set; leaving the block closes the table and
    // the database.
    status.setExclusive(true);
    status.open();
    status.setMasterPassword("segredo");
  }
  // A table file missing altogether must be created by the update.
  ASSERT_TRUE(QFile::remove(pastaDados() + "/MENSAGENS_RECEBIMENTO.DB"));

  // A wrong password throws ErroBanco, and the protected table keeps its earlier layout, checked
  // by reading it with the right password.
  EXPECT_THROW(AtualizaDadosInstalados(pastaDados(), "errada"), ErroBanco);
  Database banco(pastaDados());
  banco.open();
  banco.addPassword("segredo");
  EXPECT_EQ(banco.tableDefinition("STATUS_EM_PEDIDOS"), antiga);
  banco.close();

  // The update lists the tables it changed: the protected one and the missing one, in this order.
  EXPECT_EQ(AtualizaDadosInstalados(pastaDados(), "segredo"), (QStringList{"STATUS_EM_PEDIDOS", "MENSAGENS_RECEBIMENTO"}));
  banco.open();
  // Afterwards every table matches the model, the single status row survives, and DISTRIBUIDORAS
  // still holds its branches.
  for (const DefinicaoTabela& def : ModeloDados()) EXPECT_EQ(banco.tableDefinition(def.nome), def) << def.nome.toStdString();
  Table status(banco, "STATUS_EM_PEDIDOS");
  status.open();
  ASSERT_EQ(status.recordCount(), 1);
  EXPECT_EQ(status.fieldByName("CODIGO_DO_STATUS").asString(), "Pedido criado");
  status.close();
  Table distribuidoras(banco, "DISTRIBUIDORAS");
  distribuidoras.open();
  EXPECT_EQ(distribuidoras.recordCount(), FiliaisDistribuidora().size());
  banco.close();
  // No entry, hidden or not, whose name contains "recriando" may remain in the folder after the
  // update.
  EXPECT_EQ(QDir(pastaDados()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter("recriando"),
            QStringList());
  // A second run finds nothing to change and returns an empty list.
  EXPECT_EQ(AtualizaDadosInstalados(pastaDados(), "segredo"), QStringList());
}

// The record of imported packages of an earlier build, which kept the moment of the import, comes
// up to the model with its packages: each keeps its name and text's identity, without a day.
TEST_F(DadosInstalados, RegistroDosImportadosDeUmaCompilacaoAnteriorGuardaOsPacotes) {
  CriaDadosInstalados(pastaDados());
  DefinicaoTabela antiga = tabela("PACOTES_IMPORTADOS");
  // The earlier layout has a date-time DATA_DA_IMPORTACAO in place of the model's last field.
  antiga.campos.last() = {"DATA_DA_IMPORTACAO", TipoCampo::DataHora};
  {
    Database banco(pastaDados());
    banco.open();
    banco.createTable(antiga);
    Table registros(banco, "PACOTES_IMPORTADOS");
    registros.open();
    registros.append();
    registros.fieldByName("NOME_DO_PACOTE").setAsString("40_CAO000100100012341.ZIP");
    registros.fieldByName("TAMANHO_DO_TEXTO").setValue(48);
    registros.fieldByName("SOMA_DO_TEXTO").setAsString("ab12");
    registros.fieldByName("DATA_DA_IMPORTACAO").setAsDateTime(QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
    registros.post();
    // Flushed so the row is on disk before the database leaves scope and the update reads the
    // table.
    registros.flush();
  }
  EXPECT_EQ(AtualizaDadosInstalados(pastaDados(), "segredo"), QStringList{"PACOTES_IMPORTADOS"});
  Database banco(pastaDados());
  banco.open();
  EXPECT_EQ(banco.tableDefinition("PACOTES_IMPORTADOS"), tabela("PACOTES_IMPORTADOS"));
  Table registros(banco, "PACOTES_IMPORTADOS");
  registros.open();
  ASSERT_EQ(registros.recordCount(), 1);
  EXPECT_EQ(registros.fieldByName("NOME_DO_PACOTE").asString(), "40_CAO000100100012341.ZIP");
  EXPECT_EQ(registros.fieldByName("TAMANHO_DO_TEXTO").asInteger(), 48);
  EXPECT_EQ(registros.fieldByName("SOMA_DO_TEXTO").asString(), "ab12");
  // The import moment is not carried over: ULTIMO_DIA_VISTO comes up null.
  EXPECT_TRUE(registros.fieldByName("ULTIMO_DIA_VISTO").isNull());
}

// A CLIENTES of an earlier build, whose store name was required, takes the store that the
// installer posts before the master data names it once the folder is brought to the model.
TEST_F(DadosInstalados, LojaSemNomeEntraDepoisDeAtualizarClientesAntigo) {
  CriaDadosInstalados(pastaDados());
  DefinicaoTabela antiga = tabela("CLIENTES");
  // The earlier layout requires the store name.
  for (DefinicaoCampo& c : antiga.campos)
    if (c.nome == "NOME_ENTIDADE_COMERCIAL") c.obrigatorio = true;
  // Posts a store with only CODIGO_DA_ENT_COMERCIAL_2 = 1234, opening its own database each call
  // so it can run before and after the update.
  auto digitada = [this] {
    Database banco(pastaDados());
    banco.open();
    Table clientes(banco, "CLIENTES");
    clientes.open();
    clientes.append();
    clientes.fieldByName("CODIGO_DA_ENT_COMERCIAL_2").setAsInteger(1234);
    clientes.post();
    clientes.flush();
  };
  {
    Database banco(pastaDados());
    banco.open();
    banco.createTable(antiga);
    Table clientes(banco, "CLIENTES");
    clientes.open();
    clientes.append();
    clientes.fieldByName("CODIGO_DA_ENT_COMERCIAL_1").setAsInteger(1001);
    clientes.fieldByName("CODIGO_DA_ENT_COMERCIAL_2").setAsInteger(77);
    clientes.fieldByName("NOME_ENTIDADE_COMERCIAL").setAsString("DROGARIA ANTIGA");
    clientes.post();
    clientes.flush();
  }
  // With the name required, the earlier layout refuses the blank store with ErroBanco.
  EXPECT_THROW(digitada(), ErroBanco);

  // Once updated, the same post goes through, and the old row keeps its name beside the new one,
  // two rows in all.
  EXPECT_EQ(AtualizaDadosInstalados(pastaDados(), "segredo"), QStringList{"CLIENTES"});
  EXPECT_NO_THROW(digitada());
  Database banco(pastaDados());
  banco.open();
  Table clientes(banco, "CLIENTES");
  clientes.open();
  EXPECT_EQ(clientes.recordCount(), 2);
  EXPECT_TRUE(clientes.locate("CODIGO_DA_ENT_COMERCIAL_2", {77}));
  EXPECT_EQ(clientes.fieldByName("NOME_ENTIDADE_COMERCIAL").asString(), "DROGARIA ANTIGA");
}
