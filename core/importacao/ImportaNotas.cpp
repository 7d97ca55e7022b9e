/*
 * Imports an invoice-mirror package of fixed-width records, and copies an electronic-invoice
 * package to a file. LeituraNota opens five tables and reads the records in file order by their
 * type. A type-1 record becomes the current invoice and is inserted. Types 2, 3 and 5 add bills,
 * items and batches to that invoice, and each is refused when no invoice was written before it;
 * types 7 and 8 fill text fields of the invoice. The store edition and the installer edition
 * differ in type-4 records, in how batches are keyed and in the default batch the installer gives
 * an item.
 */
#include "core/importacao/ImportaNotas.h"

#include <QDir>
#include <QFile>

#include "core/AcessoBanco.h"
#include "core/ArquivoInteiro.h"
#include "core/Pacotes.h"
#include "core/Programa.h"
#include "core/db/Database.h"
#include "core/db/ErroBanco.h"
#include "core/db/Table.h"
#include "core/importacao/ArquivoRecebido.h"
#include "core/importacao/ImportaPacotes.h"

namespace {
using Linha = ArquivoRecebido::Linha;

// A field of a fixed-width record: its positions, its target and how it is read.
enum class Tipo { Centesimos, Inteiro, Texto };
// Positions and widths go to Linha's readers as they stand. The type defaults to hundredths, so
// the tables below name it only for integer and text fields.
struct Posicao {
  int posicao, largura;
  const char* campo;
  Tipo tipo = Tipo::Centesimos;
};

// Fields of the type-1 record filled by preenche. All are amounts except the two CFOP codes, which
// are kept as text.
const Posicao kNota[] = {
    {102, 12, "VALOR_LIQUIDO_DA_NOTA"},
    {114, 12, "VALOR_TOTAL_DA_NOTA"},
    {126, 12, "VALOR_BASE_ICMS_TOTAL"},
    {138, 12, "VALOR_ICMS_TOTAL"},
    {150, 12, "VALOR_BASE_CALCULO_RED"},
    {162, 12, "VALOR_ICMS_BASE_CALC_RED"},
    {174, 12, "VALOR_BASE_CALCULO_ST"},
    {186, 12, "VALOR_ST"},
    {198, 12, "VALOR_DESCONTO_PRECO"},
    {210, 12, "VALOR_DESCONTO_PADRAO"},
    {222, 12, "VALOR_DESCONTO_PROMOC"},
    {234, 12, "VALOR_DESCONTO_ITEM"},
    {246, 12, "VALOR_BASE_CALCULO_IPI"},
    {258, 12, "VALOR_IPI"},
    {270, 12, "VALOR_REPASSE"},
    {282, 12, "VALOR_DESPESAS"},
    {294, 12, "VALOR_FRETE"},
    {598, 5, "CODIGO_CFOP1", Tipo::Texto},
    {603, 5, "CODIGO_CFOP2", Tipo::Texto},
    {948, 12, "VALOR_ICMS_COM_ST"},
};

// Fields of the type-3 record. QUANTIDADE is the only integer, and the installer's default batch
// reads the same five characters at 65.
const Posicao kItem[] = {
    {65, 5, "QUANTIDADE", Tipo::Inteiro},
    {74, 12, "PRECO_FABRICA"},
    {86, 12, "PRECO_CONSUMIDOR"},
    {105, 12, "VALOR_BASE_ST"},
    {117, 12, "VALOR_ST"},
    {129, 5, "ALIQUOTA_ICMS"},
    {134, 12, "BASE_DE_CALCULO_ICMS"},
    {146, 12, "VALOR_ICMS"},
    {158, 5, "PERCENTUAL_IPI"},
    {163, 12, "VALOR_BASE_IPI"},
    {187, 5, "PERCENTUAL_REPASSE_ITEM"},
    {192, 12, "VALOR_REPASSE"},
    {204, 5, "PERCENTUAL_DESCONTO_PRECO"},
    {209, 12, "VALOR_DESCONTO_PRECO"},
    {221, 5, "PERCENTUAL_DESCONTO_ITEM"},
    {226, 12, "VALOR_DESCONTO_ITEM"},
    {238, 12, "VALOR_DESCONTO_PADRAO"},
    {250, 12, "VALOR_DESCONTO_PROMOC"},
    {262, 12, "VALOR_BRUTO"},
    {274, 12, "VALOR_UNITARIO"},
    {286, 12, "VALOR_TOTAL_ITEM"},
    {309, 12, "VALOR_BASE_CALCULO_RED"},
    {321, 12, "VALOR_ICMS_BASE_CALC_RED"},
    {333, 12, "VALOR_BASE_CALC_ICMS_ST"},
    {345, 12, "VALOR_ICMS_ST"},
    {357, 5, "PERCENTUAL_DESC_PADRAO"},
    {362, 5, "PERCENTUAL_DESC_PROMOC"},
};

// Text falls out of the switch to the raw field, so every type yields a value.
QVariant le(const Linha& l, const Posicao& p) {
  switch (p.tipo) {
    case Tipo::Centesimos:
      return l.centesimos(p.posicao, p.largura);
    case Tipo::Inteiro:
      return l.inteiro(p.posicao, p.largura);
    case Tipo::Texto:
      break;
  }
  return l.campo(p.posicao, p.largura);
}

template <typename Campos>
void preenche(Table& t, const Linha& l, const Campos& campos) {
  // A field name the table lacks, or a value it refuses, throws out of here and becomes the
  // failure of the whole record in insere.
  for (const Posicao& p : campos) t.fieldByName(QLatin1String(p.campo)).setValue(le(l, p));
}


// The bill's amount has 19 digits; the 18 that a count holds are more than any bill needs.
double valorDoTitulo(const Linha& l) {
  // Position 64 is the first of the 19 digits. Only a zero or a blank is accepted there, and the
  // other 18 digits are read from 65.
  const QString primeiro = l.campo(64, 1);
  if (primeiro != u"0" && primeiro != u" ")
    l.recusa(QStringLiteral("valor do título (posições 64 a 82) grande demais"));
  return l.centesimos(65, 18);
}

// The invoice of the last type-1 record, its codes as the texts of the messages and as the key.
struct Nota {
  QString loja, norva, numero;
  qint64 codigoLoja = 0, codigoNorva = 0, codigoNumero = 0, reduzido = 0;
  QDate emissao;
  bool gravada = false;  // this file wrote it
  // The key is Norva, store, reduced code, number and emission date. Bills, items and batches
  // append to this list, so their keys begin with the invoice's key.
  QVariantList chave() const { return {codigoNorva, codigoLoja, reduzido, codigoNumero, emissao}; }
  void defineChave(Table& t) const {
    t.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).setValue(codigoNorva);
    t.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).setValue(codigoLoja);
    t.fieldByName(QStringLiteral("CODIGO_REDUZIDO")).setValue(reduzido);
    t.fieldByName(QStringLiteral("NUMERO_NOTA_FISCAL_SAIDA")).setValue(codigoNumero);
    t.fieldByName(QStringLiteral("DATA_EMISSAO_NF_SAIDA")).setAsDate(emissao);
  }
};

// Each code is read twice: as text for the messages and as a number for the keys.
Nota leNota(const Linha& l) {
  Nota n;
  n.loja = l.campo(2, 7);
  n.codigoLoja = l.inteiro(2, 7);
  n.numero = l.campo(9, 8);
  n.codigoNumero = l.inteiro(9, 8);
  n.reduzido = l.inteiro(30, 3);
  n.emissao = l.data(33);
  n.norva = l.campo(69, 7);
  n.codigoNorva = l.inteiro(69, 7);
  return n;
}

// The failure of a record names it and keeps its kind, so that content that cannot be read is
// refused and a database failure waits for the next import; either way the driver undoes the
// whole package and no invoice is left in part. Called inside a handler.
[[noreturn]] void relanca(const QString& falha) {
  // Rethrows the pending exception to sort it by kind. Any exception other than these two passes
  // out unchanged, and with none pending a bare throw ends the program.
  try {
    throw;
  } catch (const ErroConteudo& e) {
    throw ErroConteudo(falha + e.mensagem());
  } catch (const ErroBanco& e) {
    throw ErroBanco(e.codigo(), falha + e.mensagem());
  }
}

template <typename Preenchimento>
void insere(Table& t, const QString& falha, Preenchimento preenchimento) {
  try {
    // Any failure of insert, fill or post cancels the pending row first, so the table is not left
    // in the middle of an insert when the failure goes on.
    t.insert();
    preenchimento();
    t.post();
  } catch (const std::exception&) {
    t.cancel();
    relanca(falha);
  }
}

// Sets fields whose failure the record survives.
template <typename Atribuicao>
void seguro(Atribuicao atribuicao) {
  try {
    // Every std::exception of the assignment is swallowed, and the field keeps what it had.
    atribuicao();
  } catch (const std::exception&) {
  }
}

class LeituraNota {
 public:
  LeituraNota(ImportacaoPacotes& importacao, EdicaoImportacao edicao)
      : importacao_(importacao),
        edicao_(edicao),
        notas_(importacao.banco(), QStringLiteral("NOTAS_FISCAIS")),
        itens_(importacao.banco(), QStringLiteral("ITENS_DA_NOTA_FISCAL")),
        titulos_(importacao.banco(), QStringLiteral("TITULOS_NOTA_FISCAL")),
        pagar_(importacao.banco(), QStringLiteral("TITULOS_PAGAR")),
        lotes_(importacao.banco(), QStringLiteral("LOTES_DO_PRODUTO")) {
    // All five tables are opened before any record is read, whichever kinds of record the file
    // holds.
    for (Table* t : {&notas_, &itens_, &titulos_, &pagar_, &lotes_}) AbreParaImportacao(*t);
  }

  QString importa(const QString& arquivo) {
    const ArquivoRecebido recebido(importacao_.caminho(arquivo));
    // An empty file counts as no file received, as does one whose first line lacks "OFF" in the
    // three characters from index 959.
    if (recebido.vazio() || recebido.linha(0).texto().mid(959, 3) != QLatin1String("OFF")) return NenhumArquivoRecebido;
    QList<Linha> linhas;
    // The installer drops type-4 records here. No branch below reads type 4 in either edition, but
    // dropping them changes which record counts as following an item.
    for (int i = 0; i < recebido.quantidade(); ++i)
      if (edicao_ == EdicaoImportacao::Loja || recebido.linha(i).tipo() != u'4') linhas << recebido.linha(i);

    for (int i = 0; i < linhas.size(); ++i) {
      const Linha& l = linhas[i];
      const QChar tipo = l.tipo();
      if (tipo == u'1') {
        // A store not registered, or an invoice already imported, stops the rest of the file. The
        // result is still empty, and the log line below is still written.
        if (!nota(l)) break;
      } else if (tipo == u'2') {
        titulo(l);
      } else if (tipo == u'3') {
        // True when the next kept record is a batch. Only the installer uses it, to skip the
        // default batch.
        item(l, i + 1 < linhas.size() && linhas[i + 1].tipo() == u'5');
      } else if (tipo == u'5') {
        edicao_ == EdicaoImportacao::Loja ? lote(l) : loteInstalador(l);
      } else if (tipo == u'7') {
        complemento(l, {{839, 60, "NOME_PROGRAMA_OL"}});
      } else if (tipo == u'8') {
        complemento(l, {{311, 44, "CHAVE_DE_ACESSO"}, {355, 36, "CHAVE_DE_DADOS"}});
      }
    }
    // Names the invoice of the last type-1 record; with none, both texts are empty.
    GravaLog(QStringLiteral("Espelho da nota fiscal ") + nota_.numero + QStringLiteral(" da loja ") + nota_.loja +
             QStringLiteral(" atualizado"));
    return {};
  }

 private:
  // False when reading stops: a store not registered or an invoice imported before.
  bool nota(const Linha& l) {
    // Replaced before the checks, so gravada is false again until this invoice is inserted.
    nota_ = leNota(l);
    if (!LojaCadastrada(importacao_.banco(), nota_.norva, nota_.loja)) {
      importacao_.reporta(LojaNaoCadastrada(nota_.loja, nota_.norva));
      return false;
    }
    // A repeat of an invoice already imported is reported, not refused.
    if (notas_.findKey(nota_.chave())) {
      importacao_.reporta(QStringLiteral("Nota fiscal ") + nota_.numero + QStringLiteral(" da loja ") + nota_.loja +
                          QStringLiteral(" já cadastrada"));
      return false;
    }
    insere(notas_, QStringLiteral("Erro ao atualizar nota fiscal ") + nota_.numero + QStringLiteral(": "), [&] {
      nota_.defineChave(notas_);
      preenche(notas_, l, kNota);
    });
    // Set only after the insert succeeds; exigeNota and complemento rely on it.
    nota_.gravada = true;
    return true;
  }

  void exigeNota(const Linha& l) const {
    // For example, a type-2 record at the top of the file.
    if (!nota_.gravada) l.recusa(QStringLiteral("registro sem a nota fiscal (tipo 1) antes dele"));
  }

  void titulo(const Linha& l) {
    exigeNota(l);
    const QString numero = l.campo(41, 8), sequencia = l.campo(49, 4);
    const qint64 codigo = l.inteiro(41, 8), serie = l.inteiro(98, 4);
    const QString nome = numero + u'/' + sequencia;
    // A bill already stored is reported only in the store edition. Either way, the return also
    // leaves the payable bill as it is.
    if (titulos_.findKey(nota_.chave() << codigo << l.inteiro(49, 4))) {
      if (edicao_ == EdicaoImportacao::Loja)
        importacao_.reporta(QStringLiteral("Título ") + nome + QStringLiteral(" da loja ") + nota_.loja +
                            QStringLiteral(" já cadastrado"));
      return;
    }
    insere(titulos_, QStringLiteral("Erro ao atualizar título ") + nome + QStringLiteral(": "), [&] {
      nota_.defineChave(titulos_);
      titulos_.fieldByName(QStringLiteral("NUMERO_BASE_TITULO")).setValue(codigo);
      titulos_.fieldByName(QStringLiteral("SEQUENCIA_DO_TITULO")).setValue(l.inteiro(49, 4));
      titulos_.fieldByName(QStringLiteral("PRAZO")).setValue(l.inteiro(53, 3));
      titulos_.fieldByName(QStringLiteral("SERIE_DO_TITULO")).setValue(serie);
      titulos_.fieldByName(QStringLiteral("DATA_DE_VENCIMENTO_TITULO")).setAsDate(l.data(56));
      // The bill's amount comes from the 19-digit field, while the payable bill below takes its
      // amount from 12 digits at 105.
      titulos_.fieldByName(QStringLiteral("VALOR_DO_TITULO")).setAsFloat(valorDoTitulo(l));
    });
    // One bill to pay, whatever the number of invoices it covers.
    if (pagar_.findKey({codigo, serie})) return;
    // Keyed by base number and series alone, so a bill shared by several invoices gets one row,
    // tied to the store of the first invoice imported.
    insere(pagar_, QStringLiteral("Erro ao atualizar título_pagar ") + nome + QStringLiteral(": "), [&] {
      pagar_.fieldByName(QStringLiteral("NUMERO_BASE_TITULO")).setValue(codigo);
      pagar_.fieldByName(QStringLiteral("SERIE_DO_TITULO")).setValue(serie);
      pagar_.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).setValue(nota_.codigoNorva);
      pagar_.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).setValue(nota_.codigoLoja);
      pagar_.fieldByName(QStringLiteral("TIPO_DE_TITULO")).setValue(l.inteiro(102, 3));
      pagar_.fieldByName(QStringLiteral("DATA_DE_VENCIMENTO_TITULO")).setAsDate(l.data(56));
      pagar_.fieldByName(QStringLiteral("VALOR_DO_TITULO")).setAsFloat(l.centesimos(105, 12));
      pagar_.fieldByName(QStringLiteral("DATA_DE_EMISSAO")).setAsDate(nota_.emissao);
    });
  }

  QString naNota(const QString& produto) const {
    return produto + QStringLiteral(" da nf ") + nota_.numero + QStringLiteral(" da loja ") + nota_.loja;
  }

  void item(const Linha& l, bool seguidoDeLote) {
    exigeNota(l);
    const QString produto = l.campo(43, 6);
    const qint64 codigo = l.inteiro(43, 6);
    // nota_.chave() returns a new list, so appending the code leaves nota_ untouched.
    const QVariantList chave = nota_.chave() << codigo;
    // The same item twice in one invoice: the file is wrong, and no part of the invoice stays.
    if (itens_.findKey(chave))
      throw ErroConteudo(QStringLiteral("Item ") + naNota(produto) + QStringLiteral(" já cadastrado"));
    const QString falha = QStringLiteral("Erro ao atualizar item ") + naNota(produto) + QStringLiteral(": ");
    insere(itens_, falha, [&] {
      nota_.defineChave(itens_);
      itens_.fieldByName(QStringLiteral("CODIGO_DO_PRODUTO")).setValue(codigo);
      preenche(itens_, l, kItem);
    });
    // The store edition keeps only batches that come from the file. The installer skips its
    // default batch when a type-5 record follows, since that record brings the batch.
    if (edicao_ == EdicaoImportacao::Loja || seguidoDeLote) return;
    // The installer gives every item a batch: one of its whole quantity when the file has none.
    if (lotes_.findKey(QVariantList(chave) << QString() << QVariant() << 1)) return;
    // The default batch sets only the invoice key, the product, sequence 1 and the item's whole
    // quantity, read from the same five characters at 65 that kItem reads.
    insere(lotes_, falha, [&] {
      nota_.defineChave(lotes_);
      lotes_.fieldByName(QStringLiteral("CODIGO_DO_PRODUTO")).setValue(codigo);
      lotes_.fieldByName(QStringLiteral("SEQUENCIA")).setValue(1);
      lotes_.fieldByName(QStringLiteral("QUANTIDADE")).setValue(l.inteiro(65, 5));
    });
  }

  // A batch with the fields both editions write; `resto` adds the edition's own.
  template <typename Resto>
  void insereLote(const Linha& l, const QString& produto, qint64 codigo, const QString& numero, Resto resto) {
    // A failure inside resto fails the whole batch, as any other field does.
    insere(lotes_,
           QStringLiteral("Erro ao atualizar lote ") + numero + QStringLiteral(" do item ") + naNota(produto) +
               QStringLiteral(": "),
           [&] {
             nota_.defineChave(lotes_);
             lotes_.fieldByName(QStringLiteral("CODIGO_DO_PRODUTO")).setValue(codigo);
             lotes_.fieldByName(QStringLiteral("NUMERO_LOTE_ORIGEM")).setAsString(numero);
             lotes_.fieldByName(QStringLiteral("DATA_FABRICACAO_LOTE_ITEM")).setAsDate(l.data(86));
             lotes_.fieldByName(QStringLiteral("DATA_VALIDADE_LOTE_ITEM")).setAsDate(l.data(94));
             resto();
           });
  }

  // The desk keeps one batch per invoice item, the first.
  void lote(const Linha& l) {
    exigeNota(l);
    const QString produto = l.campo(41, 6);
    const qint64 codigo = l.inteiro(41, 6);
    // Looked up by the invoice key and product alone, so a second type-5 record for the same item
    // is dropped.
    if (lotes_.findKey(nota_.chave() << codigo)) return;
    insereLote(l, produto, codigo, l.campo(66, 20).trimmed(), [&] {
      // An unreadable entry date leaves the field unset, and the batch is still stored.
      seguro([&] { lotes_.fieldByName(QStringLiteral("DATA_ENTRADA_NORVA")).setAsDate(l.data(104)); });
    });
  }

  // The installer keeps every batch, told apart by number, entry day and sequence.
  void loteInstalador(const Linha& l) {
    exigeNota(l);
    const QString produto = l.campo(41, 6);
    const qint64 codigo = l.inteiro(41, 6);
    const QString numero = l.campo(66, 20).trimmed();
    // Used when the date at 104 cannot be read. Since the date is part of the key, such batches of
    // one item are told apart only by number and sequence.
    QDate entrada(1990, 1, 1);
    seguro([&] { entrada = l.data(104); });
    // The two-digit sequence at 102 keeps apart batches with the same number and date.
    const qint64 sequencia = l.inteiro(102, 2);
    if (lotes_.findKey(nota_.chave() << codigo << numero << entrada << sequencia)) return;
    insereLote(l, produto, codigo, numero, [&] {
      lotes_.fieldByName(QStringLiteral("DATA_ENTRADA_NORVA")).setAsDate(entrada);
      lotes_.fieldByName(QStringLiteral("SEQUENCIA")).setValue(sequencia);
      // An unreadable quantity leaves the field unset rather than failing the batch.
      seguro([&] { lotes_.fieldByName(QStringLiteral("QUANTIDADE")).setValue(l.inteiro(61, 5)); });
    });
  }

  // Records 7 and 8 complete the invoice this file wrote; a refusal of theirs is no reason to stop.
  // Their texts are read as far as the line goes: a line may end where its blanks begin.
  struct Texto {
    int posicao, largura;
    const char* campo;
  };
  void complemento(const Linha& l, std::initializer_list<Texto> textos) {
    if (!nota_.gravada) return;
    try {
      // Positions the table on the current invoice before editing it.
      notas_.findKey(nota_.chave());
      notas_.edit();
      // Positions here count from 1. mid returns only what the line has, so a line of 850
      // characters gives NOME_PROGRAMA_OL the 12 characters from 839.
      for (const Texto& t : textos)
        notas_.fieldByName(QLatin1String(t.campo)).setAsString(l.texto().mid(t.posicao - 1, t.largura).trimmed());
      notas_.post();
    } catch (const std::exception& e) {
      // The refused edit is cancelled, and reading goes on with the next record.
      CancelaLinhaRecusada(notas_, e);
    }
  }

  ImportacaoPacotes& importacao_;
  EdicaoImportacao edicao_;
  Table notas_, itens_, titulos_, pagar_, lotes_;
  Nota nota_;
};

// Only ASCII 0 to 9 pass. QChar::isDigit would also pass digits of other scripts, which must not
// reach a file name.
bool soDigitos(const QString& texto) {
  for (const QChar c : texto)
    if (c < u'0' || c > u'9') return false;
  return !texto.isEmpty();
}
}  // namespace

QString AtualizaEspelhoNotaFiscal(ImportacaoPacotes& Importacao, const ArquivosPacote& Arquivos) {
  // A fresh reader is built for each package, so no invoice state or open table carries over
  // between files.
  return LeituraNota(Importacao, EdicaoImportacao::Loja).importa(Arquivos.arquivo);
}

QString AtualizaEspelhoNotaFiscalInstalador(ImportacaoPacotes& Importacao, const ArquivosPacote& Arquivos) {
  return LeituraNota(Importacao, EdicaoImportacao::Instalador).importa(Arquivos.arquivo);
}

QString AtualizaEspelhoNFe(ImportacaoPacotes& Importacao, const ArquivosPacote& Arquivos) {
  const QString& nome = Arquivos.arquivo;
  // The key is the 44 characters from index 20 of the name, and the store is the seven characters
  // from index 13.
  const QString chave = nome.mid(20, 44), loja = nome.mid(13, 7);
  // The key becomes a file name: only its 44 digits may.
  if (chave.size() != 44 || !soDigitos(chave))
    throw ErroConteudo(QStringLiteral("Pacote ") + nome +
                       QStringLiteral(": o nome não traz a chave de acesso de 44 dígitos"));
  const QString espelho = QStringLiteral("NFE") + chave + QStringLiteral(".XML");
  const QString falha = QStringLiteral("Erro ao gravar o espelho de nota eletrônica ") + espelho +
                        QStringLiteral(" da loja ") + loja + QStringLiteral(": ");

  // A folder of this computer that fails now may not fail next time: the package waits.
  QFile origem(Importacao.caminho(nome));
  // Each failure with this machine's files or folders is an ErroPassageiro, and its message names
  // the mirror and the store.
  if (!origem.open(QIODevice::ReadOnly)) throw ErroPassageiro(falha + origem.errorString());
  // mkpath also succeeds when the NFe folder already exists, so later packages write into the same
  // folder.
  QDir pasta(PastaPrograma());
  if (!pasta.mkpath(QStringLiteral("NFe"))) throw ErroPassageiro(falha + QStringLiteral("a pasta NFe não pôde ser criada"));
  // Written aside and renamed, so a failure never leaves a copy in part.
  if (const QString erro = GravaArquivoInteiro(pasta.filePath(QStringLiteral("NFe/") + espelho), origem.readAll()); !erro.isEmpty())
    throw ErroPassageiro(falha + erro);

  GravaLog(QStringLiteral("Espelho de nota eletrônica ") + espelho + QStringLiteral(" da loja ") + loja +
           QStringLiteral(" recebido"));
  return {};
}
