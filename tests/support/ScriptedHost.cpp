/*
 * Dialog calls return at once with the next queued answer, or with a fallback when the queue is
 * empty, and leave a record of their arguments. Message and confirmation records also keep the
 * answer given. Wait windows write into a record shared with the host, so a test can still read it
 * after the indicator is destroyed.
 */
#include "ScriptedHost.h"

namespace tess::test {

int ScriptedHost::ShowMsg(const QString& msg, const QString& comment, quint8 kind,
                          quint16 buttons, const QString& status)
{
    // The hook runs before the queue is read, so it can still supply the answer to this very
    // message. The message is recorded only afterwards, so the hook does not find it in messages
    // yet.
    if (whileAsking)
        whileAsking();
    const int answer = msgAnswers.isEmpty() ? defaultMsgAnswer : msgAnswers.dequeue();
    messages.append({msg, comment, kind, buttons, status, answer});
    return answer;
}

int ScriptedHost::ShowConfirmation(const QByteArray& fromBefore, const QByteArray& occurrence,
                                   const QByteArray& fromAfter, const QByteArray& toBefore,
                                   const QByteArray& replacement, const QByteArray& toAfter)
{
    if (whileConfirming)
        whileConfirming();
    const int answer = confirmAnswers.isEmpty() ? defaultConfirmAnswer : confirmAnswers.dequeue();
    // The status is the text last set through SetConfirmationStatus. It is not cleared here, so a
    // later confirmation without a new text records the same one again.
    confirmations.append({fromBefore, occurrence, fromAfter, toBefore, replacement, toAfter,
                          m_confirmStatus, answer});
    return answer;
}

std::optional<QString> ScriptedHost::InputQuery(const QString& title, const QString& prompt,
                                                const QString& initial)
{
    inputs.append({title, prompt, initial});
    return inputAnswers.isEmpty() ? std::nullopt : inputAnswers.dequeue();
}

namespace {

class RecordedWait : public WaitIndicator {
public:
    explicit RecordedWait(std::shared_ptr<ScriptedHost::Wait> record) : m_record(std::move(record)) {}
    void SetText(const QString& text) override { m_record->texts.append(text); }
    void SetProgress(int percent) override { m_record->progress.append(percent); }
    void Stop() override { m_record->stopped = true; }

private:
    std::shared_ptr<ScriptedHost::Wait> m_record;
};

} // namespace

std::unique_ptr<WaitIndicator> ScriptedHost::StartWait()
{
    waits.append(std::make_shared<Wait>());
    return std::make_unique<RecordedWait>(waits.last());
}

void ScriptedHost::SetStatusText(int panel, const QString& text)
{
    Q_ASSERT(panel >= 0 && panel < 3);
    statusTexts[panel].append(text);
}

QString ScriptedHost::status(int panel) const
{
    return statusTexts[panel].isEmpty() ? QString() : statusTexts[panel].last();
}

} // namespace tess::test
