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

// English, as most servers write them, or Portuguese, as "ls" does under pt_BR ("dez", "fev."):
// the two languages share no abbreviation of different months.
int mes(QByteArrayView texto) {
  static const char* const meses[][2] = {{"jan", "jan"}, {"feb", "fev"}, {"mar", "mar"}, {"apr", "abr"},
                                         {"may", "mai"}, {"jun", "jun"}, {"jul", "jul"}, {"aug", "ago"},
                                         {"sep", "set"}, {"oct", "out"}, {"nov", "nov"}, {"dec", "dez"}};
  if (texto.endsWith('.')) texto.chop(1);
  if (texto.size() != 3) return 0;
  const QByteArray minusculo = texto.toByteArray().toLower();
  for (int i = 0; i < 12; ++i)
    if (minusculo == meses[i][0] || minusculo == meses[i][1]) return i + 1;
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

std::optional<ArquivoServidor> ilegivel(QByteArrayView linha) {
  ArquivoServidor a;
  a.bruto = linha.toByteArray();
  a.nome = ArquivoRecebido::decodificaUtf8OuWindows1252(linha);
  a.ilegivel = true;
  return a;
}

QTime hora(QByteArrayView texto) { return QTime::fromString(QString::fromLatin1(texto), QStringLiteral("H:mm")); }

struct DataUnix {
  QDateTime quando;
  qsizetype fim = 0;  // where the name begins
  bool soDia = false;
};

// The date and time at p[i], and where the name begins; nothing when they are not there. A month
// name, the day and a time or a year ("Mar 20 14:05", "dez 13  2024"), or an ISO date and a time
// ("2026-12-13 10:00").
std::optional<DataUnix> dataUnix(const QList<Palavra>& p, qsizetype i, const QDate& hoje) {
  if (i + 2 < p.size()) {
    const QDate iso = QDate::fromString(QString::fromLatin1(p[i].texto), QStringLiteral("yyyy-MM-dd"));
    if (const QTime t = hora(p[i + 1].texto); iso.isValid() && t.isValid())
      return DataUnix{QDateTime(iso, t, QTimeZone::utc()), p[i + 1].fim};
  }
  if (i + 3 >= p.size()) return std::nullopt;
  const int m = mes(p[i].texto);
  const std::optional<qint64> dia = numero(p[i + 1].texto);
  if (!m || !dia) return std::nullopt;
  const QByteArrayView horaOuAno = p[i + 2].texto;
  if (horaOuAno.contains(':')) {
    QDate data(hoje.year(), m, int(*dia));
    // A date ahead of today (a day of leeway for the server's clock zone) is of last year.
    if (data.isValid() && data > hoje.addDays(1)) data = QDate(hoje.year() - 1, m, int(*dia));
    return DataUnix{QDateTime(data, hora(horaOuAno), QTimeZone::utc()), p[i + 2].fim};
  }
  if (const std::optional<qint64> ano = numero(horaOuAno))
    return DataUnix{QDateTime(QDate(int(*ano), m, int(*dia)), QTime(0, 0), QTimeZone::utc()), p[i + 2].fim, true};
  return std::nullopt;
}

// Type and permissions, links, owner, group (some servers leave it out), size, date, name. The
// name keeps its inner blanks. Folders, links and devices are no files; "total" heads the list.
std::optional<ArquivoServidor> linhaUnix(QByteArrayView linha, const QList<Palavra>& p, const QDate& hoje) {
  const QByteArrayView tipo = p.first().texto;
  if (tipo == "total" || (tipo.size() >= 10 && QByteArrayView("dlcbps").contains(tipo[0]))) return std::nullopt;
  if (tipo.size() < 10 || tipo[0] != '-') return ilegivel(linha);
  for (qsizetype i = 3; i < p.size(); ++i) {
    const std::optional<qint64> tamanho = numero(p[i - 1].texto);
    if (!tamanho) continue;
    if (const auto data = dataUnix(p, i, hoje); data && data->quando.isValid()) {
      std::optional<ArquivoServidor> a = arquivo(linha.sliced(std::min(data->fim + 1, linha.size())), *tamanho, data->quando);
      if (a) a->soDia = data->soDia;
      return a;
    }
  }
  return ilegivel(linha);
}

// "+i8388621.48594,m825718503,r,s280,\tname": facts up to a tab, the name after it. "r": a file
// that may be fetched; "s": its size; "m": its time in seconds since 1970, UTC.
std::optional<ArquivoServidor> linhaEplf(QByteArrayView linha) {
  const qsizetype tab = linha.indexOf('\t');
  if (tab < 0) return ilegivel(linha);
  bool ehArquivo = false;
  qint64 tamanho = -1;
  QDateTime quando;
  for (const QByteArray& fato : linha.sliced(1, tab - 1).toByteArray().split(',')) {
    if (fato == "r") ehArquivo = true;
    if (fato.startsWith('s')) tamanho = numero(fato.mid(1)).value_or(-1);
    if (fato.startsWith('m'))
      if (const std::optional<qint64> s = numero(fato.mid(1))) quando = QDateTime::fromSecsSinceEpoch(*s, QTimeZone::utc());
  }
  if (!ehArquivo) return std::nullopt;
  std::optional<ArquivoServidor> a = arquivo(linha.sliced(tab + 1), tamanho, quando);
  if (a) a->horaExata = quando.isValid();
  return a;
}

// "MM-DD-YY" or "MM-DD-YYYY", "hh:mmAM" or "HH:mm", size or "<DIR>", name.
std::optional<ArquivoServidor> linhaDos(QByteArrayView linha, const QList<Palavra>& p) {
  if (p.size() < 4) return ilegivel(linha);
  const QString data = QString::fromLatin1(p[0].texto), hora = QString::fromLatin1(p[1].texto).toUpper();
  QDate dia = QDate::fromString(data, QStringLiteral("MM-dd-yyyy"));
  if (!dia.isValid()) {
    dia = QDate::fromString(data, QStringLiteral("MM-dd-yy"));
    if (dia.isValid() && dia.year() < 1970) dia = dia.addYears(100);
  }
  QTime tempo = QTime::fromString(hora, QStringLiteral("hh:mmAP"));
  if (!tempo.isValid()) tempo = QTime::fromString(hora, QStringLiteral("H:mm"));
  if (!dia.isValid() || !tempo.isValid()) return ilegivel(linha);
  if (p[2].texto == "<DIR>") return std::nullopt;
  const std::optional<qint64> tamanho = numero(p[2].texto);
  if (!tamanho) return ilegivel(linha);
  return arquivo(linha.sliced(std::min(p[2].fim + 1, linha.size())), *tamanho,
                 QDateTime(dia, tempo, QTimeZone::utc()));
}
}  // namespace

std::optional<ArquivoServidor> LinhaMlsd(QByteArrayView linha) {
  const qsizetype espaco = linha.indexOf(' ');
  if (linha.isEmpty()) return std::nullopt;
  if (espaco <= 0) return ilegivel(linha);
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
  if (linha.startsWith('+')) return linhaEplf(linha);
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
