#include "transmission/ListagemFtp.h"

#include "core/importacao/ArquivoRecebido.h"

namespace {
struct Palavra {
  QByteArrayView texto;
  qsizetype fim = 0;  // just past it in the line
};

QList<Palavra> palavras(QByteArrayView linha) {
  QList<Palavra> lista;
  qsizetype i = 0;
  while (i < linha.size()) {
    while (i < linha.size() && linha[i] == ' ') ++i;
    const qsizetype inicio = i;
    while (i < linha.size() && linha[i] != ' ') ++i;
    if (i > inicio) lista << Palavra{linha.sliced(inicio, i - inicio), i};
  }
  return lista;
}

std::optional<qint64> numero(QByteArrayView texto) {
  bool ok = false;
  const qint64 n = texto.toLongLong(&ok);
  if (!ok || n < 0 || texto.startsWith('+')) return std::nullopt;
  return n;
}

int mes(QByteArrayView texto) {
  static const char* const meses[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                      "jul", "aug", "sep", "oct", "nov", "dec"};
  if (texto.size() != 3) return 0;
  const QByteArray minusculo = texto.toByteArray().toLower();
  for (int i = 0; i < 12; ++i)
    if (minusculo == meses[i]) return i + 1;
  return 0;
}

std::optional<ArquivoServidor> arquivo(QByteArrayView nome, qint64 tamanho, const QDateTime& quando) {
  if (nome.isEmpty() || nome == "." || nome == "..") return std::nullopt;
  ArquivoServidor a;
  a.bruto = nome.toByteArray();
  a.nome = ArquivoRecebido::decodificaUtf8OuWindows1252(nome);
  a.tamanho = tamanho;
  a.modificado = quando;
  a.horaExata = false;
  return a;
}

// Type and permissions, links, owner, group (some servers leave it out), size, month, day, time
// or year, name. The name keeps its inner blanks.
std::optional<ArquivoServidor> linhaUnix(QByteArrayView linha, const QList<Palavra>& p, const QDate& hoje) {
  if (p.first().texto.size() < 10 || p.first().texto[0] != '-') return std::nullopt;
  for (qsizetype i = 3; i + 3 < p.size(); ++i) {
    const int m = mes(p[i].texto);
    const std::optional<qint64> tamanho = numero(p[i - 1].texto), dia = numero(p[i + 1].texto);
    if (!m || !tamanho || !dia) continue;
    const QByteArrayView horaOuAno = p[i + 2].texto;
    QDateTime quando;
    if (horaOuAno.contains(':')) {
      const QTime hora = QTime::fromString(QString::fromLatin1(horaOuAno), QStringLiteral("H:mm"));
      QDate data(hoje.year(), m, int(*dia));
      // A date ahead of today (a day of leeway for the server's clock zone) is of last year.
      if (data.isValid() && data > hoje.addDays(1)) data = QDate(hoje.year() - 1, m, int(*dia));
      quando = QDateTime(data, hora, QTimeZone::utc());
    } else if (const std::optional<qint64> ano = numero(horaOuAno)) {
      quando = QDateTime(QDate(int(*ano), m, int(*dia)), QTime(0, 0), QTimeZone::utc());
    } else {
      continue;
    }
    return arquivo(linha.sliced(std::min(p[i + 2].fim + 1, linha.size())), *tamanho, quando);
  }
  return std::nullopt;
}

// "MM-DD-YY" or "MM-DD-YYYY", "hh:mmAM" or "HH:mm", size or "<DIR>", name.
std::optional<ArquivoServidor> linhaDos(QByteArrayView linha, const QList<Palavra>& p) {
  if (p.size() < 4) return std::nullopt;
  const QString data = QString::fromLatin1(p[0].texto), hora = QString::fromLatin1(p[1].texto).toUpper();
  QDate dia = QDate::fromString(data, QStringLiteral("MM-dd-yyyy"));
  if (!dia.isValid()) {
    dia = QDate::fromString(data, QStringLiteral("MM-dd-yy"));
    if (dia.isValid() && dia.year() < 1970) dia = dia.addYears(100);
  }
  QTime tempo = QTime::fromString(hora, QStringLiteral("hh:mmAP"));
  if (!tempo.isValid()) tempo = QTime::fromString(hora, QStringLiteral("H:mm"));
  const std::optional<qint64> tamanho = numero(p[2].texto);
  if (!dia.isValid() || !tempo.isValid() || !tamanho) return std::nullopt;
  return arquivo(linha.sliced(std::min(p[2].fim + 1, linha.size())), *tamanho,
                 QDateTime(dia, tempo, QTimeZone::utc()));
}
}  // namespace

std::optional<ArquivoServidor> LinhaMlsd(QByteArrayView linha) {
  const qsizetype espaco = linha.indexOf(' ');
  if (espaco <= 0) return std::nullopt;
  ArquivoServidor a;
  a.bruto = linha.sliced(espaco + 1).toByteArray();
  a.nome = ArquivoRecebido::decodificaUtf8OuWindows1252(a.bruto);
  bool ehArquivo = false;
  for (const QByteArray& fato : linha.first(espaco).toByteArray().split(';')) {
    const qsizetype igual = fato.indexOf('=');
    const QByteArray chave = fato.left(igual).toLower(), valor = igual < 0 ? QByteArray() : fato.mid(igual + 1);
    if (chave == "type") ehArquivo = valor.toLower() == "file";
    if (chave == "size") a.tamanho = valor.toLongLong();
    if (chave == "modify")
      a.modificado = QDateTime(QDate::fromString(QString::fromLatin1(valor.left(8)), QStringLiteral("yyyyMMdd")),
                               QTime::fromString(QString::fromLatin1(valor.mid(8, 6)), QStringLiteral("HHmmss")),
                               QTimeZone::utc());
  }
  if (!ehArquivo || a.nome.isEmpty()) return std::nullopt;
  return a;
}

std::optional<ArquivoServidor> LinhaList(QByteArrayView linha, const QDate& hoje) {
  const QList<Palavra> p = palavras(linha);
  if (p.isEmpty()) return std::nullopt;
  if (const char c = p.first().texto[0]; c >= '0' && c <= '9') return linhaDos(linha, p);
  return linhaUnix(linha, p, hoje);
}

QList<ArquivoServidor> LeListagem(const QByteArray& listagem, bool mlsd, const QDate& hoje) {
  QList<ArquivoServidor> arquivos;
  for (QByteArray linha : listagem.split('\n')) {
    if (linha.endsWith('\r')) linha.chop(1);
    if (const std::optional<ArquivoServidor> a = mlsd ? LinhaMlsd(linha) : LinhaList(linha, hoje)) arquivos << *a;
  }
  return arquivos;
}
