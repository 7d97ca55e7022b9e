/*
 * Imports a state's product catalogue into its PRODUTOS table, along with product groups,
 * laboratories, per-store returnable items and, in the installer's variant, return reasons.
 * importa reads the whole file and takes the branch and state from the file's name. A first pass,
 * examina, collects group names and checks that products exist. The tables are then emptied and
 * opened, and a second pass sends each line on by its first character: '0' to groups, '1' to
 * products, '2' to reasons. Product rows that the table refuses are cancelled and counted, and the
 * import goes on. At the end, the state's stores get the file's date.
 */
#include "core/importacao/ImportaCatalogo.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "core/AcessoBanco.h"
#include "core/Arquivos.h"
#include "core/Pacotes.h"
#include "core/UMensagem.h"
#include "core/db/ErroBanco.h"
#include "core/db/ModeloDados.h"
#include "core/db/Query.h"
#include "core/db/Table.h"
#include "core/importacao/ArquivoRecebido.h"
#include "core/importacao/ImportaPacotes.h"

namespace {
using Linha = ArquivoRecebido::Linha;

// Only an uppercase 'S' reads as "Sim"; a blank or any other character gives "Não".
QString simNao(QChar c) { return c == u'S' ? QStringLiteral("Sim") : QStringLiteral("Não"); }

// A blank, or any code other than 'P' and 'V', is stored as "Sem tarja".
QString tarja(QChar c) {
  if (c == u'P') return QStringLiteral("Preta");
  if (c == u'V') return QStringLiteral("Vermelha");
  return QStringLiteral("Sem tarja");
}

// Any other code, blank included, gives "Não definido".
QString tipoIcms(QChar c) {
  if (c == u'I') return QStringLiteral("Isento");
  if (c == u'S') return QStringLiteral("Subst. Tribut.");
  if (c == u'T') return QStringLiteral("Tributado");
  return QStringLiteral("Não definido");
}

QString listaPisCofins(QChar c) {
  if (c == u'F') return QStringLiteral("Negativa");
  if (c == u'I') return QStringLiteral("Positiva");
  return QStringLiteral("Neutra");
}

// A blank code blanks the category; an unknown one leaves it as it was.
std::optional<QString> categoria(QChar c) {
  if (c == u' ') return QString();
  if (c == u'G') return QStringLiteral("Genérico");
  if (c == u'R') return QStringLiteral("Referência");
  if (c == u'S') return QStringLiteral("Similar");
  return std::nullopt;
}

// As the file carries it, leading zeros and blanks kept; a field of blanks alone is no barcode.
QString leCodigoDeBarras(const Linha& l) {
  // Positions 8 to 21.
  const QString barras = l.campo(8, 14);
  return barras.trimmed().isEmpty() ? QString() : barras;
}

// A product record as the file gives it.
struct Produto {
  qint64 codigo = 0, grupo = 0, embalagem = 0, unitaria = 0, prazo = 0;
  QString codigoDeBarras, descricao, unidade, classificacao, laboratorio, armazenamento;
  double precoFabrica = 0, precoConsumidor = 0, percentualIcms = 0;
  QChar tarja, oneroso, psicotropico, icms, pisCofins, nivel, categoria;
  bool monitorado = false, medicamento = false, restrito = false, recusaDevolucao = false;
};

// Fields are read at fixed 1-based positions. A numeric field holding anything other than digits
// with blanks around them, a field of blanks alone included, raises ErroConteudo, and nothing in
// this file catches it, so the whole import stops.
Produto leProduto(const Linha& l) {
  Produto p;
  p.codigo = l.inteiro(2, 6);
  p.codigoDeBarras = leCodigoDeBarras(l);
  p.descricao = l.campo(22, 40).trimmed();
  p.monitorado = l.letra(62) == u'M';
  p.grupo = l.inteiro(63, 4);
  // Seven digits of hundredths: "0001999" reads as 19.99.
  p.precoFabrica = l.centesimos(67, 7);
  p.precoConsumidor = l.centesimos(74, 7);
  p.tarja = l.letra(81);
  p.embalagem = l.inteiro(82, 4);
  // textoAparado keeps leading blanks, unlike the trimmed description and laboratory.
  p.unidade = l.textoAparado(86, 20);
  p.oneroso = l.letra(106);
  p.unitaria = l.inteiro(107, 7);
  p.psicotropico = l.letra(114);
  p.classificacao = l.textoAparado(115, 10);
  p.icms = l.letra(125);
  p.percentualIcms = l.centesimos(126, 5);
  p.laboratorio = l.campo(131, 60).trimmed();
  p.pisCofins = l.letra(191);
  p.medicamento = l.letra(192) == u'1';
  p.nivel = l.letra(193);
  p.categoria = l.letra(194);
  // Either case of 's' marks the product as restricted.
  p.restrito = l.letra(195).toUpper() == u'S';
  p.armazenamento = l.campo(196, 60).trimmed();
  // A blank deadline becomes 4; anything else at positions 256 to 258 must be a number.
  p.prazo = l.campo(256, 3).trimmed().isEmpty() ? 4 : l.inteiro(256, 3);
  // Only an 'N' at position 259 marks the product as refusing returns, and only such products
  // write rows to ITENS_DEVOLUCAO.
  p.recusaDevolucao = l.campo(259, 1).trimmed() == QLatin1String("N");
  return p;
}

// The product table's fields, found once: a catalogue sets them fifty thousand times.
struct CamposProduto {
  explicit CamposProduto(const Table& t)
      : codigo(t.fieldByName(QStringLiteral("CODIGO_DO_PRODUTO"))),
        descricao(t.fieldByName(QStringLiteral("DESCRICAO_DO_PRODUTO"))),
        nivel(t.fieldByName(QStringLiteral("NIVEL_DE_ESTOQUE"))),
        precoFabrica(t.fieldByName(QStringLiteral("PRECO_FABRICA"))),
        precoConsumidor(t.fieldByName(QStringLiteral("PRECO_CONSUMIDOR"))),
        controle(t.fieldByName(QStringLiteral("CONTROLE_DE_PRECOS"))),
        codigoDeBarras(t.fieldByName(QStringLiteral("CODIGO_DE_BARRAS"))),
        grupo(t.fieldByName(QStringLiteral("GRUPO_DO_PRODUTO"))),
        nomeGrupo(t.fieldByName(QStringLiteral("NOME_DO_GRUPO_DO_PRODUTO"))),
        tarja(t.fieldByName(QStringLiteral("TARJA_DO_PRODUTO"))),
        embalagem(t.fieldByName(QStringLiteral("QUANTIDADE_NA_EMBALAGEM"))),
        unidade(t.fieldByName(QStringLiteral("UNIDADE_DE_MEDIDA"))),
        oneroso(t.fieldByName(QStringLiteral("ONEROSO"))),
        unitaria(t.fieldByName(QStringLiteral("QUANTIDADE_UNITARIA"))),
        psicotropico(t.fieldByName(QStringLiteral("PSICOTROPICO"))),
        classificacao(t.fieldByName(QStringLiteral("CLASSIFICACAO_FISCAL"))),
        tipoIcms(t.fieldByName(QStringLiteral("TIPO_DE_ICMS"))),
        percentualIcms(t.fieldByName(QStringLiteral("PERCENTUAL_DE_ICMS"))),
        pisCofins(t.fieldByName(QStringLiteral("LISTA_PISCOFINS"))),
        tipoItem(t.fieldByName(QStringLiteral("TIPO_DE_ITEM"))),
        nomeLaboratorio(t.fieldByName(QStringLiteral("NOME_DO_LABORATORIO"))),
        laboratorio(t.fieldByName(QStringLiteral("CODIGO_DO_LABORATORIO"))),
        categoria(t.fieldByName(QStringLiteral("CATEGORIA"))),
        prazo(t.fieldByName(QStringLiteral("PRAZO_DEVOLUCAO"))),
        armazenamento(t.fieldByName(QStringLiteral("FORMA_DE_ARMAZENAMENTO"))) {}
  // Filled from fieldByName in the constructor, so the struct is built only once the product table
  // is open, in esvaziaProdutos.
  Field &codigo, &descricao, &nivel, &precoFabrica, &precoConsumidor, &controle, &codigoDeBarras, &grupo, &nomeGrupo,
      &tarja, &embalagem, &unidade, &oneroso, &unitaria, &psicotropico, &classificacao, &tipoIcms, &percentualIcms,
      &pisCofins, &tipoItem, &nomeLaboratorio, &laboratorio, &categoria, &prazo, &armazenamento;
};

// The state of one file's import. The caches and sets below start empty and nothing clears them,
// so each importa call needs a fresh object, as both entry points at the end create.
class ImportacaoCatalogo {
 public:
  ImportacaoCatalogo(ImportacaoPacotes& importacao, const QString& arquivo, bool motivos);
  QString importa();

 private:
  bool examina(const ArquivoRecebido& arquivo);
  void esvaziaProdutos();
  void preparaTabelas();
  void gravaGrupo(const Linha& linha);
  void gravaProduto(const Produto& p);
  bool procuraProduto(qint64 codigo);
  void preencheProduto(const CamposProduto& c, const Produto& p);
  void gravaItensDevolucao(const Produto& p);
  QVariant codigoLaboratorio(const QString& nome);
  void gravaMotivo(const Linha& linha);

  ImportacaoPacotes& importacao_;
  QString arquivo_;
  bool motivos_;
  // Taken from the file name in importa; it selects the CLIENTES rows whose stores get returnable
  // items, and the ITENS_DEVOLUCAO rows that are deleted.
  qint64 filial_ = 0;
  // produtos_ is built without a table name; importa names it after the state before it is opened.
  Table produtos_, grupos_, laboratorios_, clientes_, itensDevolucao_, motivosDevolucao_;
  std::optional<CamposProduto> campos_;
  bool produtosVazia_ = false;  // emptied: only this file's products can be found
  bool pv_ = false;             // restricted products are taken
  QList<qint64> lojas_;         // the branch's stores
  // Group code to name, from the first record of each code; filled by examina before any product
  // is stored.
  QHash<qint64, QString> nomesGrupos_;
  // Laboratory name to its code. A name that is still not found after an insert is not kept here
  // and is searched for again the next time.
  QHash<QString, QVariant> codigosLaboratorios_;
  QSet<qint64> gravados_;      // products stored from this file
  QSet<qint64> comDevolucao_;  // products whose returnable-item rows this file wrote
  // Products whose post was refused.
  int naoGravados_ = 0;
};

ImportacaoCatalogo::ImportacaoCatalogo(ImportacaoPacotes& importacao, const QString& arquivo, bool motivos)
    : importacao_(importacao),
      arquivo_(arquivo),
      motivos_(motivos),
      produtos_(importacao.banco()),
      grupos_(importacao.banco(), QStringLiteral("GRUPOS_DE_PRODUTOS")),
      laboratorios_(importacao.banco(), QStringLiteral("LABORATORIOS")),
      clientes_(importacao.banco(), QStringLiteral("CLIENTES")),
      itensDevolucao_(importacao.banco(), QStringLiteral("ITENS_DEVOLUCAO")),
      motivosDevolucao_(importacao.banco(), QStringLiteral("MOTIVOS_DEVOLUCAO")) {}

// Returns an empty string on success, or NenhumArquivoRecebido when no line is a product.
QString ImportacaoCatalogo::importa() {
  const QString caminho = importacao_.caminho(arquivo_);
  // Reads the whole file; a missing or oversized file leaves as ErroConteudo.
  const ArquivoRecebido arquivo(caminho);
  const QDateTime criacao = DataCriacaoArquivo(caminho);
  // Throws before any table is touched when the name carries no state that has its own product
  // table.
  const QString uf = UFDoArquivo(arquivo_);
  // The seven characters from index 6 of the file name; toLongLong gives 0 when they are not all
  // digits.
  filial_ = arquivo_.mid(6, 7).toLongLong();
  // A file without products would only empty the state's catalogue.
  if (!examina(arquivo)) return NenhumArquivoRecebido;

  // Named before esvaziaProdutos, which opens the table.
  produtos_.setTableName(QStringLiteral("PRODUTOS") + uf);
  esvaziaProdutos();
  preparaTabelas();

  // Counts every line, including those the loop skips.
  importacao_.iniciaProgresso(arquivo.quantidade());
  for (int i = 0; i < arquivo.quantidade(); ++i) {
    importacao_.avancaProgresso(i);
    const Linha linha = arquivo.linha(i);
    // Empty lines, unknown types and, outside the installer's variant, reason lines are skipped.
    if (linha.tipo() == u'0')
      gravaGrupo(linha);
    else if (linha.tipo() == u'1')
      gravaProduto(leProduto(linha));
    else if (linha.tipo() == u'2' && motivos_)
      gravaMotivo(linha);
  }

  // Reached only after every line, so an exception in the loop leaves the stores' price date
  // unchanged.
  RegistraAtualizacaoLojas(clientes_, uf, QStringLiteral("ATUALIZACAO_PRECOS"), criacao,
                           QStringLiteral("Cadastro de Preços válidos em "));
  SalvaTabela(clientes_);
  SalvaTabela(laboratorios_);
  SalvaTabela(itensDevolucao_);
  if (motivos_) SalvaTabela(motivosDevolucao_);
  // The rows stored are kept; the count of the others is told.
  if (naoGravados_ > 0) importacao_.reporta(QString::number(naoGravados_));
  return {};
}

// Whether the file holds products, and the groups it names: a product takes its group's name
// from the file's group records wherever they stand, the first one of a code.
bool ImportacaoCatalogo::examina(const ArquivoRecebido& arquivo) {
  bool produtos = false;
  for (int i = 0; i < arquivo.quantidade(); ++i) {
    const Linha linha = arquivo.linha(i);
    if (linha.tipo() == u'1') produtos = true;
    if (linha.tipo() != u'0') continue;
    // A group code that is not numeric refuses the file in this first pass, before any table is
    // emptied.
    const qint64 codigo = linha.inteiro(2, 4);
    if (!nomesGrupos_.contains(codigo)) nomesGrupos_.insert(codigo, linha.campo(6, 40).trimmed());
  }
  return produtos;
}

// A failure is shown and the import goes on: the products are then edited in place.
void ImportacaoCatalogo::esvaziaProdutos() {
  try {
    produtos_.open();
    produtos_.emptyTable();
    // Set only when emptying succeeded; procuraProduto relies on it to skip the searches that
    // cannot succeed.
    produtosVazia_ = true;
  } catch (const std::exception& e) {
    MostraMensagem(QStringLiteral("e-Norva"), TextoDaFalha(e), mtCustom, mbOK);
  }
  // After a failure the table is opened again, outside the try, so a second failure leaves the
  // import.
  if (!produtos_.active()) produtos_.open();
  campos_.emplace(produtos_);
}

void ImportacaoCatalogo::preparaTabelas() {
  laboratorios_.setIndexName(QStringLiteral("IDX_DESCRICAO"));
  AbreParaImportacao(laboratorios_);
  AbreParaImportacao(clientes_);
  clientes_.first();
  // PV is read from the first CLIENTES row only.
  pv_ = clientes_.fieldByName(QStringLiteral("PV")).asBoolean();
  // Collects the store codes of every CLIENTES row whose first code is this file's branch.
  for (; !clientes_.eof(); clientes_.next())
    if (clientes_.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).asLargeInt() == filial_)
      lojas_ << clientes_.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).asLargeInt();
  // The branch's returnable-item rows are all deleted up front. If the delete fails,
  // FalhaAberturaBanco is called and the exception is rethrown, which ends the import.
  try {
    Query apaga(importacao_.banco());
    apaga.setSQL(QStringLiteral("DELETE FROM ITENS_DEVOLUCAO WHERE CODIGO_DA_ENT_COMERCIAL_1 = :filial"));
    apaga.setParam(QStringLiteral("filial"), filial_);
    apaga.execSQL();
  } catch (const std::exception&) {
    FalhaAberturaBanco();
    throw;
  }
  AbreParaImportacao(itensDevolucao_);
  grupos_.open();
  // Reasons are replaced only in the installer's variant.
  if (!motivos_) return;
  try {
    motivosDevolucao_.open();
    motivosDevolucao_.emptyTable();
  } catch (const std::exception&) {
    // The reasons are kept when they cannot be emptied.
  }
  if (!motivosDevolucao_.active()) AbreParaImportacao(motivosDevolucao_);
}

// Edits the group found by its code or inserts a new one; a refused post is handed to
// CancelaLinhaRecusada and the loop goes on.
void ImportacaoCatalogo::gravaGrupo(const Linha& linha) {
  const qint64 codigo = linha.inteiro(2, 4);
  const QString descricao = linha.campo(6, 40).trimmed();
  if (grupos_.findKey({codigo})) {
    grupos_.edit();
  } else {
    grupos_.insert();
    grupos_.fieldByName(QStringLiteral("CODIGO_DO_GRUPO")).setValue(codigo);
  }
  grupos_.fieldByName(QStringLiteral("DESCRICAO_DO_GRUPO")).setAsString(descricao);
  try {
    grupos_.post();
  } catch (const ErroBanco& e) {
    CancelaLinhaRecusada(grupos_, e);
  }
}

// With the table emptied, a code that this file has not yet stored cannot be there, so the keyed
// search is skipped. For example, the first line of product 123 inserts without searching, and a
// second line of 123 finds the row and edits it.
bool ImportacaoCatalogo::procuraProduto(qint64 codigo) {
  if (produtosVazia_ && !gravados_.contains(codigo)) return false;
  return produtos_.findKey({codigo});
}

void ImportacaoCatalogo::gravaProduto(const Produto& p) {
  const bool encontrado = procuraProduto(p.codigo);
  // Restricted products are taken only where the first store says so.
  if (!pv_ && p.restrito) {
    if (encontrado) {
      // A restricted product that is already present is deleted and dropped from gravados_, so a
      // later line of it is not searched for.
      produtos_.deleteRecord();
      gravados_.remove(p.codigo);
    }
    return;
  }
  if (encontrado) {
    produtos_.edit();
  } else {
    produtos_.insert();
    // The key is set only on insert; an edited row keeps its code.
    campos_->codigo.setValue(p.codigo);
  }
  preencheProduto(*campos_, p);
  if (p.recusaDevolucao) gravaItensDevolucao(p);
  // Every name, blank included, gets its code from codigoLaboratorio, which may insert into
  // LABORATORIOS first.
  campos_->laboratorio.setValue(codigoLaboratorio(p.laboratorio));
  try {
    produtos_.post();
    // Recorded only after a successful post, so a refused code is inserted afresh if it appears
    // again.
    gravados_.insert(p.codigo);
  } catch (const ErroBanco& e) {
    CancelaLinhaRecusada(produtos_, e);
    ++naoGravados_;
  }
}

void ImportacaoCatalogo::preencheProduto(const CamposProduto& c, const Produto& p) {
  c.descricao.setAsString(p.descricao);
  // An unknown level code leaves the field as it was: the old value when editing, the default when
  // inserting.
  if (const auto nivel = NivelEstoque(p.nivel)) c.nivel.setAsString(*nivel);
  c.precoFabrica.setAsFloat(p.precoFabrica);
  // The consumer price is the distributor's only for monitored medicines.
  if (p.monitorado && p.medicamento)
    c.precoConsumidor.setAsFloat(p.precoConsumidor);
  else
    c.precoConsumidor.clear();
  c.controle.setAsString(p.monitorado ? QStringLiteral("Monitorado") : QStringLiteral("Liberado"));
  c.codigoDeBarras.setAsString(p.codigoDeBarras);
  c.grupo.setValue(p.grupo);
  // A group that has no record in the file gets an empty name.
  c.nomeGrupo.setAsString(nomesGrupos_.value(p.grupo));
  c.tarja.setAsString(tarja(p.tarja));
  c.embalagem.setValue(p.embalagem);
  c.unidade.setAsString(p.unidade);
  c.oneroso.setAsString(simNao(p.oneroso));
  c.unitaria.setValue(p.unitaria);
  c.psicotropico.setAsString(simNao(p.psicotropico));
  c.classificacao.setAsString(p.classificacao);
  c.tipoIcms.setAsString(tipoIcms(p.icms));
  c.percentualIcms.setAsFloat(p.percentualIcms);
  c.pisCofins.setAsString(listaPisCofins(p.pisCofins));
  c.tipoItem.setAsString(p.medicamento ? QStringLiteral("Medicamento") : QStringLiteral("Perfumaria"));
  c.nomeLaboratorio.setAsString(p.laboratorio);
  // An unknown category code leaves the field as it was.
  if (const auto texto = categoria(p.categoria)) c.categoria.setAsString(*texto);
  c.prazo.setValue(p.prazo);
  c.armazenamento.setAsString(p.armazenamento);
}

// One row per store of the branch. A product met again in the file finds its rows.
void ImportacaoCatalogo::gravaItensDevolucao(const Produto& p) {
  // Rows are searched for only when this file already wrote them, since preparaTabelas deleted the
  // branch's rows. With stores 1 and 2, the first line of product 50 inserts two rows, and a
  // second line of 50 finds and edits both.
  const bool repetido = comDevolucao_.contains(p.codigo);
  // A branch with no stores writes no rows.
  for (const qint64 loja : std::as_const(lojas_)) {
    if (repetido && itensDevolucao_.findKey({filial_, loja, p.codigo})) {
      itensDevolucao_.edit();
    } else {
      itensDevolucao_.insert();
      itensDevolucao_.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).setValue(filial_);
      itensDevolucao_.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).setValue(loja);
      itensDevolucao_.fieldByName(QStringLiteral("CODIGO_DO_ITEM")).setValue(p.codigo);
    }
    itensDevolucao_.fieldByName(QStringLiteral("ACEITA_DEVOLUCAO")).setAsString(QStringLiteral("N"));
    itensDevolucao_.fieldByName(QStringLiteral("PRAZO_DEVOLUCAO")).setValue(p.prazo);
    // Not caught here: an exception from this post leaves the import.
    itensDevolucao_.post();
  }
  comDevolucao_.insert(p.codigo);
}

// A name met for the first time is added to LABORATORIOS, which numbers it.
QVariant ImportacaoCatalogo::codigoLaboratorio(const QString& nome) {
  // A name already resolved costs no table search.
  const auto conhecido = codigosLaboratorios_.constFind(nome);
  if (conhecido != codigosLaboratorios_.cend()) return *conhecido;
  // A refused insert is cancelled, and the search that follows then decides the result.
  if (!laboratorios_.findKey({nome})) {
    laboratorios_.insert();
    laboratorios_.fieldByName(QStringLiteral("DESCRICAO_DO_LABORATORIO")).setAsString(nome);
    try {
      laboratorios_.post();
    } catch (const ErroBanco& e) {
      CancelaLinhaRecusada(laboratorios_, e);
    }
  }
  // Searched again to read the code the table gave the new row; when the name is still absent, the
  // empty QVariant returned is not cached.
  if (!laboratorios_.findKey({nome})) return {};
  const QVariant codigo = laboratorios_.fieldByName(QStringLiteral("CODIGO_DO_LABORATORIO")).value();
  codigosLaboratorios_.insert(nome, codigo);
  return codigo;
}

// Each reason line inserts a new row without looking for its code; a numeric field that is not a
// number refuses the file, and the post is not caught here.
void ImportacaoCatalogo::gravaMotivo(const Linha& linha) {
  const qint64 codigo = linha.inteiro(2, 4);
  const QString empresa = linha.textoAparado(6, 3);
  const qint64 nivel = linha.inteiro(9, 2);
  const qint64 pai = linha.inteiro(11, 4);
  const QString descricao = linha.textoAparado(15, 60);
  const bool origem = linha.letra(75) == u'S';
  const bool tipoPorItem = linha.letra(76) == u'S';
  const QString analitico = linha.textoAparado(77, 1);
  Table& m = motivosDevolucao_;
  m.insert();
  m.fieldByName(QStringLiteral("CODIGO_DEVOLUCAO")).setValue(codigo);
  m.fieldByName(QStringLiteral("CODIGO_EMPRESA")).setAsString(empresa);
  m.fieldByName(QStringLiteral("NIVEL")).setValue(nivel);
  m.fieldByName(QStringLiteral("CODIGO_DO_TIPO_PAI")).setValue(pai);
  m.fieldByName(QStringLiteral("DESCRICAO_DEVOLUCAO")).setAsString(descricao);
  m.fieldByName(QStringLiteral("OBRIGA_ORIGEM_DO_ITEM")).setAsBoolean(origem);
  m.fieldByName(QStringLiteral("OBRIGA_TIPO_POR_ITEM")).setAsBoolean(tipoPorItem);
  m.fieldByName(QStringLiteral("ANALITICO")).setAsString(analitico);
  m.post();
}
}  // namespace

QString AtualizaCadastroProdutos(ImportacaoPacotes& Importacao, const ArquivosPacote& Arquivos) {
  // Reason lines are skipped.
  return ImportacaoCatalogo(Importacao, Arquivos.arquivo, false).importa();
}

QString AtualizaCadastroProdutosInstalador(ImportacaoPacotes& Importacao, const ArquivosPacote& Arquivos) {
  // Also replaces the return reasons.
  return ImportacaoCatalogo(Importacao, Arquivos.arquivo, true).importa();
}

// The two characters 18 places after the first '_' must be capital letters, and PRODUTOS followed
// by them must be a table of the model. If the first '_' is at index 5, indices 23 and 24 are
// read. A name without '_' yields an empty code and the first error.
QString UFDoArquivo(const QString& Arquivo) {
  const qsizetype traco = Arquivo.indexOf(u'_');
  const QString uf = traco < 0 ? QString() : Arquivo.mid(traco + 18, 2);
  const bool letras =
      uf.size() == 2 && std::all_of(uf.cbegin(), uf.cend(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
  if (!letras)
    throw ErroConteudo(QStringLiteral("Arquivo ") + Arquivo + QStringLiteral(": \"") + uf +
                       QStringLiteral("\" no nome não é a sigla de um estado"));
  if (!TabelaDoModelo(QStringLiteral("PRODUTOS") + uf))
    throw ErroConteudo(QStringLiteral("Arquivo ") + Arquivo + QStringLiteral(": não há tabela de produtos do estado ") +
                       uf);
  return uf;
}

// Unknown codes give an empty string.
QString NomeEstado(const QString& UF) {
  static const QHash<QString, QString> nomes{{QStringLiteral("RS"), QStringLiteral("Rio Grande do Sul")},
                                             {QStringLiteral("SC"), QStringLiteral("Santa Catarina")},
                                             {QStringLiteral("PR"), QStringLiteral("Paraná")},
                                             {QStringLiteral("OE"), QStringLiteral("Outros estados")}};
  return nomes.value(UF);
}

// nullopt lets callers leave the field unchanged.
std::optional<QString> NivelEstoque(QChar Codigo) {
  if (Codigo == u'B') return QStringLiteral("Baixo");
  if (Codigo == u'N') return QStringLiteral("Normal");
  if (Codigo == u'S') return QStringLiteral("Sem estoque");
  return std::nullopt;
}

// Walks every CLIENTES row and leaves the cursor at the end. The rows whose UF matches exactly get
// the date in the named field and one log line each.
void RegistraAtualizacaoLojas(Table& Clientes, const QString& UF, const QString& Campo, const QDateTime& Data,
                              const QString& Inicio) {
  QStringList linhas;
  for (Clientes.first(); !Clientes.eof(); Clientes.next()) {
    if (Clientes.fieldByName(QStringLiteral("UF")).asString() != UF) continue;
    Clientes.edit();
    Clientes.fieldByName(Campo).setAsDateTime(Data);
    linhas << Inicio + NomeEstado(UF) + QStringLiteral(" da loja ") +
                  Clientes.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).asString() +
                  QStringLiteral(" atualizado");
    Clientes.post();
  }
  // One commit of the log for all the stores, not one per store.
  GravaLog(linhas);
}
