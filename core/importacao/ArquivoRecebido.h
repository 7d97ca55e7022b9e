#pragma once
// A text file received from the distributor: Windows-1252 with CR LF, decoded before positions
// are counted, and the fields of its fixed-width lines. What cannot be read as the distributor
// writes it is an ErroConteudo that names the file, the line and the positions.
#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

#include "core/Pacotes.h"

// Content that cannot be read: the package will not import any better next time.
class ErroConteudo : public std::runtime_error {
 public:
  explicit ErroConteudo(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
  const QString& mensagem() const { return mensagem_; }

 private:
  QString mensagem_;
};

class ArquivoRecebido {
 public:
  // One line, with what it needs to say where a field went wrong. Positions are 1-based.
  class Linha {
   public:
    Linha(const QString& arquivo, int numero, const QString& texto)
        : arquivo_(arquivo), numero_(numero), texto_(texto) {}
    const QString& texto() const { return texto_; }
    bool vazia() const { return texto_.isEmpty(); }
    QChar tipo() const { return texto_.isEmpty() ? QChar() : texto_.at(0); }

    // The characters of the positions as they stand; those past the end of the line are blanks,
    // as distributors cut trailing blanks off.
    QString campo(int posicao, int largura) const;
    QChar letra(int posicao) const;                             // the one character of campo(posicao, 1)
    QString textoAparado(int posicao, int largura) const;      // trailing blanks off
    qint64 inteiro(int posicao, int largura) const;            // digits, blanks around allowed
    double centesimos(int posicao, int largura) const;         // an integer of hundredths
    // Conversions of a piece of the line; `oQue` names the piece in the error.
    qint64 inteiro(const QString& valor, const QString& oQue) const;
    QDateTime dataHora(const QString& valor, const QString& oQue) const;  // "ddmmyyyyhhnnss"
    QDate data(int posicao) const;                                         // "ddmmyyyy" at the position

    // Refuses the line with a reason.
    [[noreturn]] void recusa(const QString& motivo) const;

   private:
    QString posicoes(int posicao, int largura) const;
    QString arquivo_;
    int numero_;
    QString texto_;
  };

  // Where records end: at CR LF, CR or LF; or at CR LF only, in a file whose texts may hold
  // line breaks of their own. A terminator at the very end opens no further line.
  enum class FimDeLinha { Qualquer, SoCrLf };

  // A larger file is refused: the reader holds the whole file and the place of every line. More
  // than a line per 8 bytes is no true file: the shortest record received has 8 characters and CR LF.
  static constexpr qint64 TamanhoMaximo = TamanhoMaximoRecebido;
  static constexpr int LinhasMaximas = int(TamanhoMaximo / 8);

  // Reads the file; one that is missing, cannot be read or is too large is an ErroConteudo.
  explicit ArquivoRecebido(const QString& caminho, FimDeLinha fim = FimDeLinha::Qualquer);

  const QString& nome() const { return nome_; }  // without folder
  int quantidade() const { return int(linhas_.size()); }
  bool vazio() const { return linhas_.isEmpty(); }
  Linha linha(int i) const;  // decoded when asked for

  static QString decodifica(QByteArrayView bytes);  // Windows-1252
  // UTF-8 when the bytes are valid UTF-8 (an initial byte-order mark dropped), else Windows-1252.
  static QString decodificaUtf8OuWindows1252(QByteArrayView bytes);
  // Lines of a whole text, ended as with FimDeLinha::Qualquer.
  static QStringList divideLinhas(const QString& texto);

 private:
  struct Trecho {
    quint32 inicio, fim;  // bytes of the line, terminator excluded
  };
  void indexa(FimDeLinha fim);

  QString nome_;
  QByteArray bytes_;
  QList<Trecho> linhas_;
};
