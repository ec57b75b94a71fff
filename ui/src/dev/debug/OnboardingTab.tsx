// The saved onboarding progress and answers, and their reset.
import { useCallback, useEffect, useState } from 'react';
import { loadOnboardingProgress, resetOnboardingProgress, type OnboardingProgress } from '../../onboarding/persistence';

export function OnboardingTab() {
  const [progress, setProgress] = useState<OnboardingProgress | null>(null);
  const [message, setMessage] = useState<string | null>(null);
  const reload = useCallback(async () => {
    try {
      setProgress(await loadOnboardingProgress());
    } catch (err) {
      console.error('[DEBUG_PAGE] onboarding progress:', err);
      setMessage('Unable to load onboarding progress.');
    }
  }, []);
  useEffect(() => {
    void reload();
  }, [reload]);
  const reset = async () => {
    if (!window.confirm('Reset local onboarding progress and saved onboarding answers?')) return;
    try {
      await resetOnboardingProgress();
      await reload();
      setMessage('Reset. Relaunch Vantory to start the onboarding again.');
    } catch (err) {
      console.error('[DEBUG_PAGE] onboarding reset:', err);
      setMessage('Unable to reset onboarding progress.');
    }
  };
  const answers = progress?.responses ?? [];
  return (
    <section className="dev-card" aria-labelledby="dev-onboarding">
      <h2 id="dev-onboarding">Onboarding</h2>
      <p>Inspect the saved progress and answers, or reset them. The journey runs in the main window.</p>
      <dl className="dev-facts">
        <dt>Status</dt>
        <dd>{progress?.completed ? 'Complete' : 'In progress'}</dd>
        <dt>Saved screen</dt>
        <dd>{progress?.current_screen ?? 'None'}</dd>
        <dt>Answers</dt>
        <dd>{answers.length}</dd>
      </dl>
      <div className="dev-row">
        <button type="button" onClick={() => void reload()}>
          Reload
        </button>
        <button type="button" onClick={() => void reset()}>
          Reset Onboarding
        </button>
      </div>
      {message && <p role="status">{message}</p>}
      <h3>Saved JSON answers</h3>
      {answers.length === 0 ? (
        <p>No saved onboarding answers yet.</p>
      ) : (
        answers.map((a) => (
          <details key={a.question_key}>
            <summary>
              {a.question_key} <small>{a.answered_at}</small>
            </summary>
            <pre>{JSON.stringify(a.response_value, null, 2)}</pre>
          </details>
        ))
      )}
    </section>
  );
}
