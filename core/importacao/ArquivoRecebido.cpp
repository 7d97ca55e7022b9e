#include "core/importacao/ArquivoRecebido.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "core/db/Conversoes.h"

namespace {
// 0x80 to 0x9F, where Windows-1252 differs from Latin-1; the five bytes it leaves undefined keep
// their Latin-1 control characters.
constexpr char16_t kFaixa80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The first '\r' or '\n' of a text from a position on; its size when there is none.
qsizetype proximoFim(const QString& t, qsizetype i) {
  while (i < t.size() && t[i] != u'\r' && t[i] != u'\n') ++i;
  return i;
}

// The same over bytes, with memchr, which reads many bytes at a time: a catalogue has millions.
// The last find of each character is kept, so a file without one of them is searched once.
class FinsDeLinha {
 public:
  FinsDeLinha(const char* bytes, qsizetype n) : bytes_(bytes), n_(n) {}
  qsizetype operator()(qsizetype i) { return std::min(busca(cr_, '\r', i), busca(lf_, '\n', i)); }

 private:
  qsizetype busca(qsizetype& achado, char c, qsizetype i) {
    if (achado < i) {
      const void* p = i < n_ ? std::memchr(bytes_ + i, c, size_t(n_ - i)) : nullptr;
      achado = p ? static_cast<const char*>(p) - bytes_ : n_;
    }
    return achado;
  }
  const char* bytes_;
  qsizetype n_;
  qsizetype cr_ = -1, lf_ = -1;
};

// Calls linha(start, end) for each line of the n characters of t, terminator excluded; a
// terminator at the very end opens no further line. proximo(i) finds the next '\r' or '\n'.
template <typename Texto, typename Proximo, typename Linha>
void percorreLinhas(const Texto& t, qsizetype n, ArquivoRecebido::FimDeLinha fim, Proximo proximo, Linha linha) {
  qsizetype inicio = 0;
  for (qsizetype i = proximo(0); i < n; i = proximo(i + 1)) {
    const bool crLf = t[i] == '\r' && i + 1 < n && t[i + 1] == '\n';
    if (!crLf && fim == ArquivoRecebido::FimDeLinha::SoCrLf) continue;
    linha(inicio, i);
    if (crLf) ++i;
    inicio = i + 1;
  }
  if (inicio < n) linha(inicio, n);
}

bool soDigitos(const QString& s) {
  if (s.isEmpty()) return false;
  for (const QChar c : s)
    if (c < u'0' || c > u'9') return false;
  return true;
}
}  // namespace

QString ArquivoRecebido::decodifica(QByteArrayView bytes) {
  QString texto(bytes.size(), Qt::Uninitialized);
  QChar* saida = texto.data();
  for (const char b : bytes) {
    const auto c = static_cast<unsigned char>(b);
    *saida++ = QChar(c >= 0x80 && c <= 0x9F ? kFaixa80[c - 0x80] : char16_t(c));
  }
  return texto;
}

QString ArquivoRecebido::decodificaUtf8OuWindows1252(QByteArrayView bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  QString texto = utf8(bytes);
  if (utf8.hasError()) return decodifica(bytes);
  if (texto.startsWith(QChar(0xFEFF))) texto.remove(0, 1);
  return texto;
}

ArquivoRecebido::ArquivoRecebido(const QString& caminho, FimDeLinha fim) : nome_(QFileInfo(caminho).fileName()) {
  QFile arquivo(caminho);
  if (!arquivo.open(QIODevice::ReadOnly))
    throw ErroConteudo(QStringLiteral("Arquivo ") + nome_ + QStringLiteral(" não encontrado!"));
  // Read one byte more than allowed: a file that grew since its size was taken is still caught.
  if (arquivo.size() <= TamanhoMaximo) bytes_ = arquivo.read(TamanhoMaximo + 1);
  if (arquivo.size() > TamanhoMaximo || bytes_.size() > TamanhoMaximo)
    throw ErroConteudo(AcimaDoTamanhoMaximo(nome_, std::max(arquivo.size(), qint64(bytes_.size()))));
  indexa(fim);
}

QStringList ArquivoRecebido::divideLinhas(const QString& texto) {
  QStringList linhas;
  percorreLinhas(texto, texto.size(), FimDeLinha::Qualquer, [&](qsizetype i) { return proximoFim(texto, i); },
                 [&](qsizetype inicio, qsizetype final) { linhas << texto.mid(inicio, final - inicio); });
  return linhas;
}

void ArquivoRecebido::indexa(FimDeLinha fim) {
  const auto guarda = [this](qsizetype inicio, qsizetype final) {
    if (linhas_.size() == LinhasMaximas)
      throw ErroConteudo(
          QStringLiteral("Arquivo %1: mais de %2 linhas, o limite de um arquivo recebido").arg(nome_).arg(LinhasMaximas));
    linhas_ << Trecho{quint32(inicio), quint32(final)};
  };
  percorreLinhas(bytes_.constData(), bytes_.size(), fim, FinsDeLinha(bytes_.constData(), bytes_.size()), guarda);
}

ArquivoRecebido::Linha ArquivoRecebido::linha(int i) const {
  const Trecho& t = linhas_.at(i);
  return Linha(nome_, i + 1, decodifica(QByteArrayView(bytes_).sliced(t.inicio, t.fim - t.inicio)));
}

// --- Linha ---

void ArquivoRecebido::Linha::recusa(const QString& motivo) const {
  throw ErroConteudo(QStringLiteral("Arquivo %1, linha %2: %3").arg(arquivo_).arg(numero_).arg(motivo));
}

QString ArquivoRecebido::Linha::posicoes(int posicao, int largura) const {
  return largura == 1 ? QStringLiteral("posição %1").arg(posicao)
                      : QStringLiteral("posições %1 a %2").arg(posicao).arg(posicao + largura - 1);
}

QString ArquivoRecebido::Linha::campo(int posicao, int largura) const {
  const QString s = texto_.mid(posicao - 1, largura);
  return s.size() == largura ? s : s + QString(largura - s.size(), u' ');
}

QChar ArquivoRecebido::Linha::letra(int posicao) const {
  return posicao >= 1 && posicao <= texto_.size() ? texto_.at(posicao - 1) : QChar(u' ');
}

QString ArquivoRecebido::Linha::textoAparado(int posicao, int largura) const {
  QString s = campo(posicao, largura);
  while (!s.isEmpty() && s.back() == u' ') s.chop(1);
  return s;
}

namespace {
// Read in place: a catalogue holds a few hundred thousand numbers.
std::optional<qint64> comoInteiro(QStringView valor) {
  QStringView s = valor.trimmed();
  const bool negativo = s.startsWith(u'-');
  if (negativo || s.startsWith(u'+')) s = s.sliced(1);
  if (s.isEmpty() || s.size() > 18) return std::nullopt;
  qint64 n = 0;
  for (const QChar c : s) {
    if (c < u'0' || c > u'9') return std::nullopt;
    n = n * 10 + (c.unicode() - u'0');
  }
  return negativo ? -n : n;
}
}  // namespace

qint64 ArquivoRecebido::Linha::inteiro(const QString& valor, const QString& oQue) const {
  const std::optional<qint64> n = comoInteiro(valor);
  if (!n) recusa(QStringLiteral("\"%1\" (%2) não é um número").arg(valor, oQue));
  return *n;
}

// The positions are put into words only for a refusal: most lines of a catalogue are sound.
qint64 ArquivoRecebido::Linha::inteiro(int posicao, int largura) const {
  // The blanks past the end of the line are trimmed anyway.
  if (const std::optional<qint64> n = comoInteiro(QStringView(texto_).mid(posicao - 1, largura))) return *n;
  return inteiro(campo(posicao, largura), posicoes(posicao, largura));
}

double ArquivoRecebido::Linha::centesimos(int posicao, int largura) const {
  return double(inteiro(posicao, largura)) / 100.0;
}

QDate ArquivoRecebido::Linha::data(int posicao) const {
  const QString valor = campo(posicao, 8);
  const QDate d = soDigitos(valor) ? QDate(valor.mid(4, 4).toInt(), valor.mid(2, 2).toInt(), valor.left(2).toInt()) : QDate();
  if (!d.isValid()) recusa(QStringLiteral("\"%1\" (%2) não é uma data ddmmaaaa").arg(valor, posicoes(posicao, 8)));
  return d;
}

QDateTime ArquivoRecebido::Linha::dataHora(const QString& valor, const QString& oQue) const {
  QDate d;
  QTime t;
  if (valor.size() == 14 && soDigitos(valor)) {
    d = QDate(valor.mid(4, 4).toInt(), valor.mid(2, 2).toInt(), valor.left(2).toInt());
    t = QTime(valor.mid(8, 2).toInt(), valor.mid(10, 2).toInt(), valor.mid(12, 2).toInt());
  }
  // Both parts checked: a valid date with an invalid time would otherwise read as midnight.
  const QDateTime dt = DataHora(d, t);
  if (!d.isValid() || !t.isValid()) recusa(QStringLiteral("\"%1\" (%2) não é uma data e hora ddmmaaaahhmmss").arg(valor, oQue));
  return dt;
}
