/*
 * Turns error numbers and Qt's kinds of file error into Portuguese phrases, and wraps them in one
 * message that names the file. The phrases start in lower case and have no full stop, because
 * fileFailure sets them after the quoted name and a colon. Nothing here reads errno: the number
 * comes in as a parameter, so the caller must save it before another call changes it.
 */
#include "files/FileErrors.h"

#include "files/Paths.h"

#include <cerrno>

namespace ombrel::files {

QString systemReason(int errnum)
{
    switch (errnum) {
    case ENOENT:
        return QStringLiteral("o ficheiro ou a pasta não existe");
    case ENOTDIR:
        return QStringLiteral("uma parte do caminho não é uma pasta");
    case EISDIR:
        return QStringLiteral("é uma pasta, não um ficheiro");
    // The phrase names the folder too, because creating, renaming or deleting a file can be
    // refused by the folder's permissions alone.
    case EACCES:
    case EPERM:
        return QStringLiteral("sem autorização para lhe mexer (permissões do ficheiro ou da pasta)");
    case EROFS:
        return QStringLiteral("o disco só deixa ler");
    case ENOSPC:
        return QStringLiteral("o disco está cheio");
#ifdef EDQUOT
    // Standard C++ does not list EDQUOT, so without the guard this case would not compile on a
    // platform that lacks it.
    case EDQUOT:
        return QStringLiteral("a quota de espaço em disco chegou ao fim");
#endif
    case EFBIG:
        return QStringLiteral("o ficheiro ficaria maior do que o sistema deixa");
    case ENAMETOOLONG:
        return QStringLiteral("o nome (ou o caminho) é comprido demais para o sistema");
    case EEXIST:
        return QStringLiteral("já existe");
    case ENOTEMPTY:
        return QStringLiteral("a pasta não está vazia");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("está a ser usado por outro programa");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("há ficheiros abertos demais");
    case ELOOP:
        return QStringLiteral("as ligações simbólicas do caminho andam em círculo");
    case EXDEV:
        return QStringLiteral("não se pode mudar para outro disco desta forma");
    case EIO:
        return QStringLiteral("o disco falhou ao ler ou gravar");
    case EILSEQ:
        return QStringLiteral("o nome tem caracteres que o sistema de ficheiros não aceita");
    case EINVAL:
        return QStringLiteral("o sistema de ficheiros não aceita este nome ou esta operação");
    case ENOMEM:
        return QStringLiteral("falta memória");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("o disco ou o aparelho já não está ligado");
    case ESTALE:
        return QStringLiteral("o ficheiro da rede deixou de estar disponível");
    case EAGAIN:
        return QStringLiteral("o sistema está ocupado: tente de novo");
    default:
        // Keeps the number, so that an error without a phrase can still be looked up: 200 gives
        // "erro do sistema n.º 200".
        return QStringLiteral("erro do sistema n.º %1").arg(errnum);
    }
}

QString deviceReason(QFileDevice::FileError error, int errnum)
{
    // The number says more than Qt's kind: a WriteError with ENOSPC tells of a full disk, where
    // the switch below could only say that writing failed. Zero stands for no number.
    if (errnum != 0)
        return systemReason(errnum);
    switch (error) {
    case QFileDevice::NoError:
        return QStringLiteral("sem erro");
    case QFileDevice::ReadError:
        return QStringLiteral("não se conseguiu ler");
    case QFileDevice::WriteError:
        return QStringLiteral("não se conseguiu gravar");
    case QFileDevice::ResourceError:
        return QStringLiteral("faltam recursos do sistema (disco cheio?)");
    case QFileDevice::OpenError:
        return QStringLiteral("não se conseguiu abrir");
    case QFileDevice::AbortError:
        return QStringLiteral("a operação foi interrompida");
    case QFileDevice::TimeOutError:
        return QStringLiteral("o disco não respondeu a tempo");
    case QFileDevice::RemoveError:
        return QStringLiteral("não se conseguiu apagar");
    case QFileDevice::RenameError:
        return QStringLiteral("não se conseguiu mudar o nome");
    case QFileDevice::PositionError:
        return QStringLiteral("não se conseguiu andar dentro do ficheiro");
    case QFileDevice::ResizeError:
        return QStringLiteral("não se conseguiu mudar o tamanho");
    case QFileDevice::PermissionsError:
        return QStringLiteral("não se conseguiu mudar as permissões");
    case QFileDevice::CopyError:
        return QStringLiteral("não se conseguiu copiar");
    // These kinds tell nothing of the cause, so they leave the switch for the general phrase after
    // it.
    case QFileDevice::FatalError:
    case QFileDevice::UnspecifiedError:
        break;
    }
    return QStringLiteral("o sistema não disse porquê");
}

QString fileFailure(const QString &ref, const QString &reason)
{
    // A path that ends in a separator has no text after it: "/tmp/" would give empty quotes, so
    // the whole reference is shown instead.
    const QString name = displayName(ref).isEmpty() ? ref : displayName(ref);
    // The given reason is dropped here, since something like "não existe" would mislead when the
    // name itself is what cannot be reached.
    if (name.contains(QChar::ReplacementCharacter))
        return QLatin1Char('"') + name
               + QStringLiteral("\": o nome do ficheiro não está em UTF-8 e não se consegue chegar a ele por este "
                                "nome; mude-lhe o nome (no gestor de ficheiros) e tente de novo");
    return QLatin1Char('"') + name + QStringLiteral("\": ") + reason;
}

QString fileFailure(const QString &ref, int errnum)
{
    return fileFailure(ref, systemReason(errnum));
}

} // namespace ombrel::files
