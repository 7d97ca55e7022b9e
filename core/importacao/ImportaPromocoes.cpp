/*
 * Loads the promotions that the coverage file assigns to each store of one branch. The constructor
 * reads both files: it sorts and deduplicates the coverage lines, keeping each one's line index,
 * and maps each "[" header of the promotion file to its first line. importa() opens the tables and
 * walks the branch's CLIENTES rows; for each store importaLoja picks its coverage lines, and
 * importaPromocao scans the matching section, sending type 1 lines to gravaPromocao and type 2
 * lines to gravaItem, which reads the promotion row left current. Each store is then stamped with
 * both files' creation times. AtualizaPromocoesAutomaticas separately adds one store's automatic
 * promotions.
 */
#include "core/importacao/ImportaPromocoes.h"

#include <QDate>
#include <QHash>
#include <algorithm>
#include <optional>

#include "core/AcessoBanco.h"
#include "core/Arquivos.h"
#include "core/Pacotes.h"
#include "core/db/ErroBanco.h"
#include "core/db/Table.h"
#include "core/importacao/ArquivoRecebido.h"
#include "core/importacao/ImportaCatalogo.h"
#include "core/importacao/ImportaItens.h"
#include "core/importacao/ImportaPacotes.h"

namespace {
using Linha = ArquivoRecebido::Linha;

// ddmmyyyy; all blank is no date.
std::optional<QDate> dia(const Linha& linha, int posicao) {
  // Only an all-blank 8-character field means no date; any other text goes to linha.data.
  if (linha.campo(posicao, 8).trimmed().isEmpty()) return std::nullopt;
  return linha.data(posicao);
}

// A coverage line, with its place in the file for the errors.
struct Abrangencia {
  QString texto;
  // The line's index in the coverage file, so importaLoja can fetch the line again after sorting.
  int indice;
};

class ImportacaoPromocoes {
 public:
  ImportacaoPromocoes(ImportacaoPacotes& importacao, const ArquivosPacote& arquivos);
  QString importa();

 private:
  void preparaTabelas();
  void importaLoja(qint64 loja);
  void importaPromocao(qint64 loja, const QString& codigoLoja, const QString& promocao);
  bool gravaPromocao(qint64 loja, const QString& codigoLoja, const QString& promocao, const Linha& linha);
  void gravaItem(qint64 loja, const QString& promocao, const Linha& linha);

  ImportacaoPacotes& importacao_;
  ArquivosPacote arquivos_;
  ArquivoRecebido promocoesRecebidas_, abrangenciasRecebidas_;
  QList<Abrangencia> abrangencias_;  // sorted, each text once
  QHash<QString, int> secoes_;       // header line -> its index
  Table itens_, promocoes_, clientes_;
};

ImportacaoPromocoes::ImportacaoPromocoes(ImportacaoPacotes& importacao, const ArquivosPacote& arquivos)
    : importacao_(importacao),
      arquivos_(arquivos),
      promocoesRecebidas_(importacao.caminho(arquivos.arquivo)),
      abrangenciasRecebidas_(importacao.caminho(arquivos.abrangencias)),
      itens_(importacao.banco(), QStringLiteral("ITENS_PROMOCAO")),
      promocoes_(importacao.banco(), QStringLiteral("PROMOCOES")),
      clientes_(importacao.banco(), QStringLiteral("CLIENTES")) {
  // Every coverage line is collected, blank ones included.
  for (int i = 0; i < abrangenciasRecebidas_.quantidade(); ++i)
    abrangencias_ << Abrangencia{abrangenciasRecebidas_.linha(i).texto(), i};
  // stable_sort keeps equal texts in file order, and unique keeps the first of each run of equal
  // texts, so each text survives with its lowest index.
  std::stable_sort(abrangencias_.begin(), abrangencias_.end(),
                   [](const Abrangencia& a, const Abrangencia& b) { return a.texto < b.texto; });
  abrangencias_.erase(std::unique(abrangencias_.begin(), abrangencias_.end(),
                                  [](const Abrangencia& a, const Abrangencia& b) { return a.texto == b.texto; }),
                      abrangencias_.end());
  // Any line starting with "[" is a header; when a header repeats, only its first line is kept, so
  // a later section of the same name is never read.
  for (int i = 0; i < promocoesRecebidas_.quantidade(); ++i) {
    const QString texto = promocoesRecebidas_.linha(i).texto();
    if (texto.startsWith(u'[') && !secoes_.contains(texto)) secoes_.insert(texto, i);
  }
}

QString ImportacaoPromocoes::importa() {
  // An empty file is "no promotions now"; text without a single section is not a promotion file.
  if (secoes_.isEmpty() && !promocoesRecebidas_.vazio()) return NenhumArquivoRecebido;
  preparaTabelas();
  const QDateTime dataPromocoes = DataCriacaoArquivo(importacao_.caminho(arquivos_.arquivo));
  const QDateTime dataAbrangencias = DataCriacaoArquivo(importacao_.caminho(arquivos_.abrangencias));
  // The branch code is the 7 characters at offset 6 of the coverage file's name; setRange limits
  // CLIENTES to rows whose first key column equals it.
  const qint64 filial = arquivos_.abrangencias.mid(6, 7).toLongLong();
  clientes_.setRange({filial}, {filial});
  for (clientes_.first(); !clientes_.eof(); clientes_.next()) {
    importaLoja(clientes_.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).asLargeInt());
    // The stamp is written after the store's promotions, for every store of the range, even when
    // some of them were reported as failed.
    clientes_.edit();
    clientes_.fieldByName(QStringLiteral("ATUALIZACAO_PROMOCOES")).setAsDateTime(dataPromocoes);
    clientes_.fieldByName(QStringLiteral("ATUALIZACAO_ABRANGENCIAS")).setAsDateTime(dataAbrangencias);
    clientes_.post();
  }
  return {};
}

void ImportacaoPromocoes::preparaTabelas() {
  for (Table* tabela : {&itens_, &promocoes_}) {
    AbreParaImportacao(*tabela);
    // Only a package at posicao 0 empties ITENS_PROMOCAO and PROMOCOES; otherwise their rows stay
    // and are updated in place.
    if (arquivos_.posicao != 0) continue;
    try {
      tabela->emptyTable();
    } catch (const std::exception&) {
      // A table that cannot be emptied is reported as a failure to open the database, and the
      // exception is rethrown out of importa.
      FalhaAberturaBanco();
      throw;
    }
  }
  AbreParaImportacao(clientes_);
}

// The store's coverage lines follow one another in the sorted list.
void ImportacaoPromocoes::importaLoja(qint64 loja) {
  // Zero-padded to the 7 digits of the coverage lines: store 42 becomes 0000042.
  const QString codigoLoja = QStringLiteral("%1").arg(loja, 7, 10, QChar(u'0'));
  // The run starts at the first line whose text before "=" is the code and ends at the first later
  // line whose first 7 characters differ; sorting keeps the run contiguous, and with no match both
  // are end and nothing is imported.
  const auto primeira = std::find_if(abrangencias_.cbegin(), abrangencias_.cend(),
                                     [&](const Abrangencia& a) { return a.texto.section(u'=', 0, 0) == codigoLoja; });
  const auto fim =
      std::find_if(primeira, abrangencias_.cend(), [&](const Abrangencia& a) { return a.texto.left(7) != codigoLoja; });
  importacao_.iniciaProgresso(int(fim - primeira));
  for (auto a = primeira; a != fim; ++a) {
    // Progress counts from 1 to the run's length, restarted for each store.
    importacao_.avancaProgresso(int(a - primeira) + 1);
    const Linha linha = abrangenciasRecebidas_.linha(a->indice);
    // The promotion code is the 6 characters at offset 10 of the coverage line.
    importaPromocao(loja, codigoLoja, linha.campo(10, 6));
  }
}

void ImportacaoPromocoes::importaPromocao(qint64 loja, const QString& codigoLoja, const QString& promocao) {
  // The header must read exactly "[" code "]" as stored in secoes_; -1 marks no such section.
  const int secao = secoes_.value(QStringLiteral("[") + promocao + QStringLiteral("]"), -1);
  if (secao < 0) {
    if (promocoesRecebidas_.vazio()) return;  // no promotions now
    importacao_.reporta(QStringLiteral("Promoção ") + promocao + QStringLiteral(" da loja ") + codigoLoja +
                        QStringLiteral(" não consta do arquivo ") + arquivos_.arquivo);
    return;
  }
  // No items without their promotion: a section whose promotion line fails writes none.
  bool gravada = promocoes_.findKey({loja, promocao});
  for (int i = secao + 1; i < promocoesRecebidas_.quantidade(); ++i) {
    const Linha linha = promocoesRecebidas_.linha(i);
    // The section ends at the next header line or at the end of the file.
    if (linha.tipo() == u'[') break;
    // Each type 1 line sets gravada anew, so after a failed promotion line the items are skipped
    // until a later type 1 line succeeds.
    if (linha.tipo() == u'1') gravada = gravaPromocao(loja, codigoLoja, promocao, linha);
    if (linha.tipo() == u'2' && gravada) gravaItem(loja, promocao, linha);
  }
}

bool ImportacaoPromocoes::gravaPromocao(qint64 loja, const QString& codigoLoja, const QString& promocao,
                                        const Linha& linha) {
  // The edit or insert is outside the try, so a failure there is not caught here and propagates
  // out of importa.
  if (promocoes_.findKey({loja, promocao})) {
    promocoes_.edit();
  } else {
    promocoes_.insert();
    promocoes_.fieldByName(QStringLiteral("CODIGO_DO_CLIENTE")).setValue(loja);
    promocoes_.fieldByName(QStringLiteral("CODIGO_DA_PROMOCAO")).setAsString(promocao);
  }
  try {
    const QString descricao = linha.campo(2, 60).trimmed();
    promocoes_.fieldByName(QStringLiteral("DESCRICAO_DA_PROMOCAO")).setAsString(descricao);
    promocoes_.fieldByName(QStringLiteral("CONDICAO_COMERCIALIZACAO")).setAsString(linha.campo(62, 60).trimmed());
    // Blank dates leave their field untouched, so an updated promotion keeps the dates it had.
    if (const auto inicio = dia(linha, 122))
      promocoes_.fieldByName(QStringLiteral("DATA_INICIAL_DA_PROMOCAO")).setAsDate(*inicio);
    if (const auto final = dia(linha, 130))
      promocoes_.fieldByName(QStringLiteral("DATA_FINAL_DA_PROMOCAO")).setAsDate(*final);
    promocoes_.fieldByName(QStringLiteral("QUANTIDADE_MINIMA_PROMOC")).setValue(linha.inteiro(138, 6));
    promocoes_.fieldByName(QStringLiteral("NUMERO_MINIMO_ITENS")).setValue(linha.inteiro(144, 6));
    promocoes_.fieldByName(QStringLiteral("VALOR_MINIMO_PROMOCAO")).setAsFloat(linha.centesimos(150, 14));
    // The rule text is trimmed and every "@" becomes a CR LF line break.
    promocoes_.fieldByName(QStringLiteral("REGRA_DA_PROMOCAO"))
        .setAsString(linha.campo(164, 255).trimmed().replace(u'@', QStringLiteral("\r\n")));
    promocoes_.post();
    GravaLog(QStringLiteral("Atualizando promoção ") + promocao + '(' + descricao + QStringLiteral(") da loja ") +
             codigoLoja);
    return true;
  } catch (const std::exception& e) {
    // The row is cancelled and reported, and false makes importaPromocao skip the section's
    // following items.
    CancelaLinhaRecusada(promocoes_, e);
    importacao_.reporta(QStringLiteral("Erro ao atualizar promoção ") + promocao + QStringLiteral(": ") +
                        TextoDaFalha(e));
    return false;
  }
}

void ImportacaoPromocoes::gravaItem(qint64 loja, const QString& promocao, const Linha& linha) {
  // A product code that cannot be a key ends the package.
  const qint64 produto = linha.inteiro(2, 14);
  // An item's key: store, promotion code and product.
  if (itens_.findKey({loja, promocao, produto})) {
    itens_.edit();
  } else {
    itens_.insert();
    itens_.fieldByName(QStringLiteral("CODIGO_DO_CLIENTE")).setValue(loja);
    itens_.fieldByName(QStringLiteral("CODIGO_DA_PROMOCAO")).setAsString(promocao);
    itens_.fieldByName(QStringLiteral("CODIGO_DO_PRODUTO")).setValue(produto);
  }
  try {
    itens_.fieldByName(QStringLiteral("PERCENTUAL_DE_DESCONTO")).setAsFloat(linha.centesimos(16, 5));
    itens_.fieldByName(QStringLiteral("QUANTIDADE_MINIMA")).setValue(linha.inteiro(21, 6));
    itens_.fieldByName(QStringLiteral("VALOR_MINIMO")).setAsFloat(linha.centesimos(27, 14));
    // Only an upper-case S at column 41 marks the item as mandatory.
    itens_.fieldByName(QStringLiteral("ITEM_OBRIGATORIO")).setAsBoolean(linha.campo(41, 1) == QLatin1String("S"));
    // From the promotion the section's promotion line left current.
    itens_.fieldByName(QStringLiteral("DATA_FINAL_DA_PROMOCAO"))
        .setValue(promocoes_.fieldByName(QStringLiteral("DATA_FINAL_DA_PROMOCAO")).value());
    itens_.post();
  } catch (const std::exception& e) {
    // A failed item is cancelled and reported; the section's next lines go on.
    CancelaLinhaRecusada(itens_, e);
    importacao_.reporta(QStringLiteral("Erro ao atualizar item ") + QString::number(produto) +
                        QStringLiteral(" da promoção ") + promocao + QStringLiteral(": ") + TextoDaFalha(e));
  }
}
}  // namespace

QString AtualizaPromocoes(ImportacaoPacotes& Importacao, const ArquivosPacote& Arquivos) {
  return ImportacaoPromocoes(Importacao, Arquivos).importa();
}

QString AtualizaPromocoesAutomaticas(ImportacaoPacotes& Importacao, const ArquivosPacote& Arquivos) {
  Table automaticas(Importacao.banco(), QStringLiteral("PROMO_AUTOMATICA"));
  AbreParaImportacao(automaticas);
  const ArquivoRecebido arquivo(Importacao.caminho(Arquivos.arquivo));
  // Without a store derived from the file's name nothing is written and the result is empty.
  const std::optional<LojaDoPacote> loja = LojaDoArquivo(Importacao, Arquivos.arquivo);
  if (!loja) return {};

  for (int i = 0; i < arquivo.quantidade(); ++i) {
    const Linha linha = arquivo.linha(i);
    // Fixed columns: product at 1 (6 wide), promotion at 7 (6), discount in cents at 13 (4).
    const qint64 produto = linha.inteiro(1, 6);
    const QString promocao = linha.campo(7, 6);
    const double desconto = linha.centesimos(13, 4);
    // A product keeps the automatic promotion it was first given.
    if (automaticas.findKey({loja->codigoFilial, loja->codigoLoja, produto})) continue;
    // The key is branch, store and product without the promotion code, so any existing row for the
    // product blocks a new one.
    automaticas.insert();
    automaticas.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).setValue(loja->codigoFilial);
    automaticas.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).setValue(loja->codigoLoja);
    automaticas.fieldByName(QStringLiteral("CODIGO_DO_PRODUTO")).setValue(produto);
    automaticas.fieldByName(QStringLiteral("CODIGO_DA_PROMOCAO")).setAsString(promocao);
    automaticas.fieldByName(QStringLiteral("DESCONTO")).setAsFloat(desconto);
    try {
      automaticas.post();
    } catch (const ErroBanco& e) {
      CancelaLinhaRecusada(automaticas, e);
    }
  }
  // The table is saved once, after all lines.
  SalvaTabela(automaticas);
  GravaLog(QStringLiteral("Cadastro de promoções automáticas da loja ") + loja->loja + QStringLiteral(" atualizado"));
  return {};
}
