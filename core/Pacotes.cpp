/*
 * Builds and opens the password-protected ZIP packages. CompactaArquivo packs one file into an
 * archive beside it. DescompactaArquivo extracts the entries that match a mask, and
 * ExtraiPacoteRecebido extracts only the text file that a received package's name announces. Both
 * extracting paths take the password from SenhaArquivo and check every entry against it before
 * extracting anything. Damaged archives, and packages that cannot deliver their text, go through
 * RejeitaPacote, which moves them into a "Rejeitados" folder instead of deleting them, and the
 * caller gets NenhumArquivoRecebido.
 */
#include "core/Pacotes.h"

#include <QDir>
#include <QFileInfo>
#include <QVector>
#include <algorithm>

#include "core/AcessoBanco.h"
#include "core/Arquivos.h"
#include "core/ArquivoZip.h"
#include "core/Programa.h"
#include "core/UMensagem.h"

namespace {
const QString kRotuloSenha = QStringLiteral("Pedidos_Norva_OffLine_versao3.0");

// SenhaArquivo does not read the label, so every package shares the one configured password.
QByteArray senhaPacotes() { return SenhaArquivo(kRotuloSenha).toUtf8(); }

QString naoEncontrado(const QString& arquivo) {
  return QStringLiteral("Arquivo ") + arquivo + QStringLiteral(" não encontrado!");
}

QString destinoAusente(const QString& pacote, const QString& destino) {
  return QStringLiteral("Arquivo ") + pacote + QStringLiteral(": pasta de destino ") + destino +
         QStringLiteral(" não encontrada");
}

QString naoExtraido(const QString& pacote, const QString& entrada, const ErroZip& erro) {
  return QStringLiteral("Arquivo ") + pacote + QStringLiteral(": ") + entrada + QStringLiteral(" não foi extraído: ") +
         erro.mensagem();
}

// Only the part after the last dot of the file name is replaced, never a dot in the folder:
// "/a.b/c" becomes "/a.b/c.ZIP" and "/x/d.txt" becomes "/x/d.ZIP".
QString trocaExtensao(const QString& caminho, const QString& extensao) {
  const QFileInfo info(caminho);
  const QString nome = info.fileName();
  const int ponto = nome.lastIndexOf('.');
  return info.path() + '/' + (ponto < 0 ? nome : nome.left(ponto)) + extensao;
}

// Only a bare name stays inside the destination folder.
bool nomeSeguro(const QString& nome) {
  // Rejects an empty name, "." and "..", and any slash of either kind, so destino.filePath(nome)
  // stays inside the destination folder.
  return !nome.isEmpty() && nome != QLatin1String(".") && nome != QLatin1String("..") &&
         !nome.contains('/') && !nome.contains('\\');
}

QString nomeSemPasta(const QString& nome) {
  // Takes what follows the last separator of either kind. With no separator both lastIndexOf calls
  // give -1, max is -1 and mid(0) keeps the whole name. For example, "a\b/c.txt" gives "c.txt".
  return nome.mid(std::max(nome.lastIndexOf('/'), nome.lastIndexOf('\\')) + 1);
}

QString nomeLivre(const QDir& pasta, const QString& nome) {
  QString candidato = nome;
  // Appends .1, .2 and so on to the original name, not to the previous candidate: with "P.ZIP" and
  // "P.ZIP.1" taken, the result is "P.ZIP.2".
  for (int n = 1; pasta.exists(candidato); ++n) candidato = nome + '.' + QString::number(n);
  return pasta.filePath(candidato);
}

// Every entry is tried with the password; each one that refuses it is told to the user.
QVector<bool> conferenciaSenhas(const ArquivoZip& zip, const QByteArray& senha) {
  QVector<bool> confere(zip.entradas());
  for (int i = 0; i < zip.entradas(); ++i) {
    // A box is shown for each entry that refuses the password, including entries that the caller
    // later skips by mask.
    confere[i] = zip.senhaConfere(i, senha);
    if (!confere[i]) MostraMensagem(QStringLiteral("e-Norva"), QStringLiteral("Senha invalida"), mtError, mbOK);
  }
  return confere;
}

QString extraiEntradas(const ArquivoZip& zip, const QString& pacote, const QDir& destino, const QString& mascara) {
  const QByteArray senha = senhaPacotes();
  const QVector<bool> senhaConfere = conferenciaSenhas(zip, senha);
  const QString prefixo = QStringLiteral("Arquivo ") + pacote + QStringLiteral(": ");
  QString erros;
  QStringList extraidos;
  for (int i = 0; i < zip.entradas(); ++i) {
    const QString nome = zip.nome(i);
    // The mask is matched against the bare name, so a matching entry with a folder part reaches
    // the name check below and is reported, not silently skipped.
    if (!CasaMascara(nomeSemPasta(nome), mascara)) continue;
    if (!nomeSeguro(nome)) {
      AdicionaErro(erros, prefixo + QStringLiteral("recusado o nome \"") + nome +
                              QStringLiteral("\", que sai da pasta de destino"));
    } else if (!senhaConfere[i]) {
      AdicionaErro(erros, prefixo + nome + QStringLiteral(": senha inválida"));
    } else {
      try {
        // Only entries that passed both checks get here. The path is recorded only after a
        // successful extraction, so the removal below deletes only files that this call wrote.
        zip.extrai(i, destino.filePath(nome), senha);
        extraidos << destino.filePath(nome);
      } catch (const ErroZip& e) {
        AdicionaErro(erros, naoExtraido(pacote, nome, e));
      }
    }
  }
  // A package is extracted whole or not at all.
  if (!erros.isEmpty())
    for (const QString& extraido : extraidos) QFile::remove(extraido);
  // Empty when every matching entry was extracted, and also when no entry matched the mask at all.
  return erros;
}

// Why the package cannot deliver the text `texto`, empty when it was written to `destino`.
// Throws ErroZip when the destination cannot be written.
QString extraiTextoAnunciado(const ArquivoZip& zip, const QString& texto, const QString& destino) {
  const QByteArray senha = senhaPacotes();
  // The password check covers all entries before any other test, so every refusing entry is shown
  // to the user, even when the announced text itself is fine.
  const QVector<bool> senhaConfere = conferenciaSenhas(zip, senha);
  if (zip.entradas() == 0) return QStringLiteral("pacote vazio");
  QList<int> achadas;
  for (int i = 0; i < zip.entradas(); ++i)
    if (zip.nome(i).compare(texto, Qt::CaseInsensitive) == 0) achadas << i;
  if (achadas.isEmpty()) return QStringLiteral("o pacote não traz o arquivo ") + texto;
  // Two entries that differ only in case both match. The package is then refused rather than
  // guessing which entry to take.
  if (achadas.size() > 1) return QStringLiteral("o pacote traz mais de um arquivo ") + texto;
  const int i = achadas.first();
  if (!senhaConfere[i]) return texto + QStringLiteral(": senha inválida");
  try {
    // The size is checked before anything is written, so an oversized text never reaches the
    // destination.
    if (const qint64 tamanho = zip.tamanho(i); tamanho > TamanhoMaximoRecebido)
      return AcimaDoTamanhoMaximo(texto, tamanho);
    zip.extrai(i, destino, senha);
  } catch (const ArquivoDanificado& e) {
    return texto + QStringLiteral(": ") + e.mensagem();
  }
  return {};
}
}  // namespace

// The label is ignored. The value comes from the Pacotes/Senha setting, with the built-in default
// when the file or the key is absent.
QString SenhaArquivo(const QString&) {
  return Configuracao(QStringLiteral("Pacotes"), QStringLiteral("Senha"),
                      QStringLiteral("Y2FtaW5ob19kZV9mZXJyb192ZWxobzE3K2RhcnRlMA=="));
}

QString CompactaArquivo(const QString& Arquivo, const QString& Pasta) {
  const QString origem = QDir(Pasta).filePath(Arquivo);
  if (!QFileInfo(origem).isFile()) return naoEncontrado(Arquivo);
  try {
    // The archive goes beside the source, under the source's name with ".ZIP" in place of its last
    // extension.
    ArquivoZip::cria(trocaExtensao(origem, QStringLiteral(".ZIP")), origem, senhaPacotes());
    return {};
  } catch (const ErroZip& e) {
    // A failure is logged here before it is returned; success returns an empty text.
    const QString erro = QStringLiteral("Arquivo ") + Arquivo + QStringLiteral(" não foi compactado: ") + e.mensagem();
    GravaLog(erro);
    return erro;
  }
}

QString DescompactaArquivo(const QString& Arquivo, const QString& Destino, const QString& Mascara) {
  if (!QFileInfo(Arquivo).isFile()) return naoEncontrado(Arquivo);
  const QString pacote = QFileInfo(Arquivo).fileName();
  QString erros;
  // A missing destination is both logged, through AdicionaErro, and returned. The same case in
  // ExtraiPacoteRecebido is returned without logging.
  if (!QFileInfo(Destino).isDir()) {
    AdicionaErro(erros, destinoAusente(pacote, Destino));
    return erros;
  }
  try {
    const ArquivoZip zip(Arquivo);
    return extraiEntradas(zip, pacote, QDir(Destino), Mascara);
  } catch (const ArquivoDanificado& e) {
    RejeitaPacote(Arquivo, e.mensagem());
    return NenhumArquivoRecebido;
  }
}

QString AcimaDoTamanhoMaximo(const QString& Arquivo, qint64 Tamanho) {
  return QStringLiteral("Arquivo %1: %2 bytes, acima do limite de %3 bytes de um arquivo recebido")
      .arg(Arquivo)
      .arg(Tamanho)
      .arg(TamanhoMaximoRecebido);
}

QString TextoDoPacote(const QString& Pacote) {
  const int ponto = Pacote.lastIndexOf('.');
  // Only the last extension is replaced: "A.B.ZIP" gives "A.B.TXT", and "PACOTE", which has no
  // dot, gives "PACOTE.TXT".
  return (ponto < 0 ? Pacote : Pacote.left(ponto)) + QStringLiteral(".TXT");
}

QString ExtraiPacoteRecebido(const QString& Pacote, const QString& Destino) {
  if (!QFileInfo(Pacote).isFile()) return naoEncontrado(Pacote);
  const QString nome = QFileInfo(Pacote).fileName();
  const QString texto = TextoDoPacote(nome);
  // Checked before the archive is opened; this case is returned unlogged and the package stays
  // where it is.
  if (!QFileInfo(Destino).isDir()) return destinoAusente(nome, Destino);
  QString motivo;
  try {
    const ArquivoZip zip(Pacote);
    motivo = extraiTextoAnunciado(zip, texto, QDir(Destino).filePath(texto));
  } catch (const ArquivoDanificado& e) {
    // An archive that cannot even be opened becomes a rejection reason, just like the reasons
    // extraiTextoAnunciado returns.
    motivo = e.mensagem();
  } catch (const ErroZip& e) {
    // A destination that cannot be written is not the package's fault, so the error is returned
    // and the package is not moved.
    return naoExtraido(nome, texto, e);
  }
  if (motivo.isEmpty()) return {};
  RejeitaPacote(Pacote, motivo);
  return NenhumArquivoRecebido;
}

void AdicionaErro(QString& Erros, const QString& Mensagem) {
  // Messages are joined with a single carriage return; an empty message leaves Erros unchanged.
  if (!Mensagem.isEmpty()) Erros = Erros.isEmpty() ? Mensagem : Erros + '\r' + Mensagem;
  GravaLog(Mensagem);
}

void RejeitaPacote(const QString& arquivo, const QString& motivo) {
  const QFileInfo info(arquivo);
  QDir rejeitados(info.absolutePath());
  // Goes up to the package folder's parent and makes "Rejeitados" there, so a package in
  // ".../Recebidos/" lands in ".../Rejeitados/". If any step fails, no move is attempted.
  const bool pronta = rejeitados.cdUp() && rejeitados.mkpath(QStringLiteral("Rejeitados")) &&
                      rejeitados.cd(QStringLiteral("Rejeitados"));
  const QString destino = pronta ? nomeLivre(rejeitados, info.fileName()) : QString();
  const QString inicio = QStringLiteral("Pacote ") + info.fileName() + QStringLiteral(" rejeitado (") + motivo;
  // The reason is logged either way; when the rename fails, the package stays where it was.
  if (pronta && QFile::rename(arquivo, destino))
    GravaLog(inicio + QStringLiteral("): movido para ") + destino);
  else
    GravaLog(inicio + QStringLiteral("): não foi possível movê-lo para a pasta Rejeitados"));
}
