/*
 * Claims the program's single instance. When the claim is unavailable, it reports why on stderr
 * and in a warning box, then returns the claim for the caller to act on.
 */
#include "quenderlock/instance_claim.h"

#include <cstdio>

#include "quenderlock/instance_channel.h"
#include "varn32qt/message_boxes.h"

QString runtime_folder_message(const std::string& problem) {
    // The problem text from claim_instance comes first, followed by what running without the
    // channel means.
    return QString::fromStdString(problem) +
           QStringLiteral(
               "\n\nQuenderlock runs without its single-instance channel: starting it again opens another "
               "window instead of handing the files to this one.");
}

instance_claim claim_program_instance(std::uint32_t* handle, QWidget* parent) {
    std::string problem;
    const instance_claim claim = claim_instance(instance_name, handle, &problem);
    if (claim == instance_claim::unavailable) {
        const QString message = runtime_folder_message(problem);
        std::fprintf(stderr, "quenderlock: %s\n", qPrintable(message));
        msgbox(parent, message, QString(), mb::ok | mb::icon_warning);
    }
    return claim;
}
