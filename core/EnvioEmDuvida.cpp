#include "core/EnvioEmDuvida.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "core/ArquivoInteiro.h"

const QString EnvioEmDuvida::Pedido = QStringLiteral("PEDIDO");
const QString EnvioEmDuvida::Importacao = QStringLiteral("IMPORTACAO");
const QString EnvioEmDuvida::Devolucao = QStringLiteral("DEVOLUCAO");
const QString EnvioEmDuvida::Mensagem = QStringLiteral("MENSAGEM");

namespace {
QString pastaNotas(const QString& pastaArquivos) { return pastaArquivos + QStringLiteral("EmDuvida/"); }

QString valor(const QStringList& linhas, const QString& chave) {
  for (const QString& linha : linhas)
    if (linha.startsWith(chave + u'=')) return linha.mid(chave.size() + 1);
  return {};
}

QString hora(const QDateTime& momento) {
  return momento.isValid() ? momento.toUTC().toString(Qt::ISODate) : QString();
}

QDateTime leHora(const QString& texto) {
  const QDateTime momento = QDateTime::fromString(texto, Qt::ISODate);
  return momento.isValid() && momento.timeSpec() == Qt::UTC ? momento : QDateTime();
}

// The kind that a file's name tells, by the three letters it travels under.
QString tipoDoNome(const QString& nome) {
  if (nome.startsWith(QLatin1String("CPD"))) return EnvioEmDuvida::Pedido;
  if (nome.startsWith(QLatin1String("CTE"))) return EnvioEmDuvida::Importacao;
  if (nome.startsWith(QLatin1String("CDV"))) return EnvioEmDuvida::Devolucao;
  if (nome.startsWith(QLatin1String("CMC"))) return EnvioEmDuvida::Mensagem;
  return {};
}

// What the name alone tells of a note that cannot be read: an order's key, a return request's
// file; the rest have no reference in their name.
EnvioEmDuvida peloNome(const QString& nome) {
  EnvioEmDuvida envio{nome, tipoDoNome(nome), {}, nome.mid(10, 7)};
  if (envio.tipo == EnvioEmDuvida::Pedido)
    envio.referencia = nome.mid(3, 7) + u';' + nome.mid(10, 7) + u';' + nome.mid(17, 11);
  if (envio.tipo == EnvioEmDuvida::Devolucao) envio.referencia = nome.chopped(4) + QStringLiteral(".TXT");
  return envio;
}

// The notes' folder, its own name on the disk too.
QString criaPastaNotas(const QString& pastaArquivos) {
  if (QFileInfo(pastaNotas(pastaArquivos)).isDir()) return {};
  if (!QDir().mkpath(pastaNotas(pastaArquivos)))
    return QStringLiteral("a pasta ") + pastaNotas(pastaArquivos) + QStringLiteral(" não pôde ser criada");
  return SincronizaArquivo(pastaNotas(pastaArquivos));
}
}  // namespace

QString EnvioEmDuvida::anota(const QString& pastaArquivos) const {
  if (QString erro = SincronizaArquivo(pastaArquivos + arquivo); !erro.isEmpty()) return erro;
  if (QString erro = criaPastaNotas(pastaArquivos); !erro.isEmpty()) return erro;
  return regrava(pastaArquivos);
}

QString EnvioEmDuvida::regrava(const QString& pastaArquivos) const {
  const QString nota = QStringLiteral("TIPO=") + tipo + QStringLiteral("\nREFERENCIA=") + referencia +
                       QStringLiteral("\nLOJA=") + loja + QStringLiteral("\nDESDE=") + hora(desde) +
                       QStringLiteral("\nCONFERIDO=") + hora(conferido) + QStringLiteral("\nESPERADO=") +
                       QString::number(esperado) + u'\n';
  return GravaArquivoInteiro(pastaNotas(pastaArquivos) + arquivo, nota.toUtf8());
}

bool EnvioEmDuvida::esperaVencida(const QDateTime& agora) {
  const QDateTime de = conferido.isValid() ? conferido : desde;
  if (de.isValid()) esperado += std::clamp(de.secsTo(agora), qint64(0), PassoDaEspera);
  conferido = agora.toUTC();
  return esperado >= EsperaPelaResposta;
}

void EnvioEmDuvida::esquece(const QString& pastaArquivos, const QString& arquivo) {
  QFile::remove(pastaNotas(pastaArquivos) + arquivo);
  QFile::remove(pastaArquivos + arquivo);
}

bool EnvioEmDuvida::anotado(const QString& pastaArquivos, const QString& arquivo) {
  return QFileInfo(pastaNotas(pastaArquivos) + arquivo).isFile();
}

QList<EnvioEmDuvida> EnvioEmDuvida::anotados(const QString& pastaArquivos, const QString& tipo) {
  QList<EnvioEmDuvida> envios;
  if (pastaArquivos.isEmpty()) return envios;  // never the current folder
  // Only whole notes: a passing file of one being written has a suffix after ".ZIP".
  for (const QString& nome : QDir(pastaNotas(pastaArquivos)).entryList({QStringLiteral("*.ZIP")}, QDir::Files)) {
    QFile nota(pastaNotas(pastaArquivos) + nome);
    if (!nota.open(QIODevice::ReadOnly)) continue;
    const QStringList linhas = QString::fromUtf8(nota.readAll()).split(u'\n');
    EnvioEmDuvida envio{nome, valor(linhas, QStringLiteral("TIPO")), valor(linhas, QStringLiteral("REFERENCIA")),
                        valor(linhas, QStringLiteral("LOJA"))};
    // Torn by a power cut or written by hand: the kind or the store it names is not this name's.
    if (envio.tipo != tipoDoNome(nome) || envio.loja != nome.mid(10, 7)) envio = peloNome(nome);
    if (envio.tipo != tipo) continue;
    envio.desde = leHora(valor(linhas, QStringLiteral("DESDE")));
    // A note without its time is as old as its file.
    if (!envio.desde.isValid()) envio.desde = QFileInfo(nota).lastModified().toUTC();
    envio.conferido = leHora(valor(linhas, QStringLiteral("CONFERIDO")));
    envio.esperado = std::max(qint64(0), valor(linhas, QStringLiteral("ESPERADO")).toLongLong());
    envios << envio;
  }
  return envios;
}

QString ZipDoPedido(int filial, qint64 loja, qint64 numero) {
  auto digitos = [](qint64 v, int n) { return QString::number(v).rightJustified(n, u'0'); };
  return QStringLiteral("CPD") + digitos(filial, 7) + digitos(loja, 7) + digitos(numero, 11) + QStringLiteral(".ZIP");
}

bool PedidoEmDuvida(const QString& pastaArquivos, int filial, qint64 loja, qint64 numero) {
  return EnvioEmDuvida::anotado(pastaArquivos, ZipDoPedido(filial, loja, numero));
}
