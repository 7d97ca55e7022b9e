/*
 * Writes the fixed-width order file from the current order and its item rows, and cleans up or
 * lists the order files that a session cut short left in the work folder. SalvaPedido builds the
 * header, the order record, one record per item and a trailer that counts every line, then writes
 * them all in Windows-1252. Any exception removes the file and passes on its text. The sobras
 * helper matches names made of CPD, 25 digits and an extension pattern; both the cleanup and the
 * listing of interrupted sends use it.
 */
#include "transmission/ArquivoPedido.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <exception>

#include "core/Sistema.h"
#include "core/db/Table.h"
#include "transmission/AmbienteTransmissao.h"
#include "transmission/TextoEnviado.h"

namespace {
// Stands in for an invalid catalogue date, so that field still takes 14 characters
// ("30121899000000").
const QDateTime DiaZero(QDate(1899, 12, 30), QTime(0, 0));

QString dataHora(const QDateTime& d) { return d.toString(QStringLiteral("ddMMyyyyHHmmss")); }

QString cabecalho(const ChavePedido& chave, const QDateTime& precos) {
  // The computer name is trimmed, cut to 64 characters and padded to 64, so the header keeps its
  // width whatever the name.
  return u'0' + ComZeros(chave.loja, 7) + AmbienteTransmissao::agora().toString(QStringLiteral("ddMMyyyy")) +
         AmbienteTransmissao::agora().toString(QStringLiteral("HHmmss")) + QStringLiteral("00") +
         QStringLiteral("05") + QString(14, u'0') + QStringLiteral("OFF") +
         VersaoPrograma(QStringLiteral("COMPLETA")).leftJustified(10) + TipoInstalacao() +
         dataHora(AmbienteTransmissao::agora()) + dataHora(precos.isValid() ? precos : DiaZero) +
         AmbienteTransmissao::nomeComputador().trimmed().left(64).leftJustified(64);
}

QString chaveDoRegistro(char tipo, const ChavePedido& chave) {
  // The record kind, then store, branch and number padded to 7, 7 and 11, for 26 characters in
  // all. The order and item records share this key.
  return QChar::fromLatin1(tipo) + ComZeros(chave.loja, 7) + ComZeros(chave.filial, 7) + ComZeros(chave.numero, 11);
}

// The item's own promotion wins over the order's; with neither, six zeros are written.
QString promocao(const Field& doItem, const Field& doPedido) {
  if (!doItem.asString().isEmpty()) return ComZeros(LeNumero(doItem.asString(), doItem.fieldName()), 6);
  if (!doPedido.asString().isEmpty()) return ComZeros(LeNumero(doPedido.asString(), doPedido.fieldName()), 6);
  return QString(6, u'0');
}

QString item(const ChavePedido& chave, const Table& itens, const Table& pedidos) {
  auto campo = [&itens](const char* nome) -> const Field& { return itens.fieldByName(QLatin1String(nome)); };
  const Field& barras = campo("CODIGO_DE_BARRAS");
  const int quantidade = campo("QUANTIDADE_SOLICITADA").asInteger();
  // The unit price below divides the item's total by this quantity, so a zero quantity throws and
  // stops the whole file.
  if (quantidade == 0) throw ErroArquivoEnviado(QStringLiteral("Divisão por zero: item sem quantidade"));
  // The unit price is in cents. For example, a total of 25.50 for 3 units is 8.5 each, 850 after
  // multiplying by 100, padded to 9 digits.
  return chaveDoRegistro('2', chave) + ComZeros(Arredonda(campo("CODIGO_DO_PRODUTO").asFloat()), 14) +
         ComZeros(quantidade, 5) +
         (barras.isNull() ? QString(14, u'0') : ComZeros(LeNumero(barras.asString(), barras.fieldName()), 14)) +
         promocao(campo("CODIGO_DA_PROM_SOLICITADA"), pedidos.fieldByName(QStringLiteral("PEDIDO_NEGOCIADO"))) +
         ComZeros(Arredonda(campo("PRECO_TOTAL_ITEM_SOLICITA").asFloat() / quantidade * 100), 9) +
         ComZeros(Arredonda(campo("DESCONTO_PROMOCAO_SOLIC").asFloat() * 100), 5);
}
}  // namespace

bool SalvaPedido(Table& pedidos, Table& itens, const ChavePedido& chave, const QDateTime& AtualizacaoPrecos,
                 const QString& Caminho, QString* Motivo) {
  try {
    QStringList linhas{cabecalho(chave, AtualizacaoPrecos),
                       chaveDoRegistro('1', chave) + QString(5, u'0') + QString(14, u'0') + QString(5, u'0') +
                           QString(7, u'0')};
    // Each row that itens shows becomes one record, in the table's order. An item that throws ends
    // the attempt.
    for (itens.first(); !itens.eof(); itens.next()) linhas << item(chave, itens, pedidos);
    // The trailer counts every line including itself: a header, an order record and two items give
    // 4 + 1 = 5.
    linhas << u'9' + ComZeros(linhas.size() + 1, 7);
    GravaArquivo(Caminho, LinhasWindows1252(linhas));
    return true;
  } catch (const std::exception& e) {
    // A file of an earlier attempt must not travel in place of this one.
    QFile::remove(Caminho);
    // Motivo may be null; the exception text is read as UTF-8.
    if (Motivo) *Motivo = QString::fromUtf8(e.what());
    return false;
  }
}

namespace {
// "CPD" + the 25 digits of the order key, then the kind of leftover.
QStringList sobras(const QString& Pasta, const QString& extensao) {
  if (Pasta.isEmpty()) return {};  // never the current folder
  // extensao is itself a pattern. The anchors make it match the whole name, so a plain ZIP does
  // not catch the ZIP.xxxxxx temporaries.
  const QRegularExpression sobra(QStringLiteral("^CPD[0-9]{25}\\.") + extensao + u'$');
  QStringList nomes;
  // The wildcard only narrows the listing; the expression decides which names count.
  for (const QString& nome : QDir(Pasta).entryList({QStringLiteral("CPD*")}, QDir::Files))
    if (sobra.match(nome).hasMatch()) nomes << nome;
  return nomes;
}
}  // namespace

void RemoveSobrasDePedidos(const QString& Pasta) {
  // libzip writes the archive as its name + "." + six characters and renames it when done.
  for (const QString& nome : sobras(Pasta, QStringLiteral("(TXT|ZIP\\.[A-Za-z0-9]{6})")))
    QFile::remove(QDir(Pasta).filePath(nome));
}

// Only whole ZIPs are listed, and RemoveSobrasDePedidos leaves these in place.
QStringList EnviosInterrompidos(const QString& Pasta) { return sobras(Pasta, QStringLiteral("ZIP")); }
