// Shown over the tracker to a user who has not agreed to the current notice.
import { useRef, useState, type ReactNode } from 'react';
import { OnboardingScreen } from '../screens/OnboardingScreen';
import { RECONSENT_COPY, recordPrivacyConsent, submitReconsent } from './consentRecord';
import { useLegalReader } from './LegalReader';
import { ConsentBox, PrivacyNoticeView } from './PrivacyNotice';

export const RECONSENT_FIELD_ID = 'reconsent-agree';
export const RECONSENT_DETAIL_ID = 'reconsent-agree-detail';

export interface ReconsentScreenProps {
  onAgreed: () => void;
  onSignOut: () => void;
  email?: string | null;
  record?: () => Promise<void>;
  chrome?: ReactNode;
  initialAgreed?: boolean;
}

export function ReconsentScreen({ onAgreed, onSignOut, email, record = recordPrivacyConsent, chrome, initialAgreed = false }: ReconsentScreenProps) {
  const [agreed, setAgreed] = useState(initialAgreed);
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<{ reason: 'needs-agreement' | 'save-failed'; message: string; at: number } | null>(null);
  const running = useRef(false);
  const legal = useLegalReader();

  const submit = async () => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    const result = await submitReconsent(agreed, record);
    running.current = false;
    setBusy(false);
    if (result.ok) {
      setFailure(null);
      onAgreed();
    } else setFailure({ reason: result.reason, message: result.message, at: Date.now() });
  };

  const tick = (checked: boolean) => {
    setAgreed(checked);
    if (checked && failure?.reason === 'needs-agreement') setFailure(null);
  };

  return (
    <>
      <OnboardingScreen
        layout="center"
        screenId="reconsent"
        heading={{ title: RECONSENT_COPY.title, emphasis: RECONSENT_COPY.emphasis }}
        subtitle={RECONSENT_COPY.subtitle}
        chrome={chrome}
        body={
          <>
            <PrivacyNoticeView />
            <ConsentBox id={RECONSENT_FIELD_ID} detailId={RECONSENT_DETAIL_ID} checked={agreed} onChange={tick} linkTo={legal.linkTo} />
          </>
        }
        error={failure?.message ?? null}
        errorTarget={failure?.reason === 'needs-agreement' ? RECONSENT_FIELD_ID : null}
        focusKey="reconsent"
        errorKey={failure?.at}
        onNext={() => void submit()}
        nextLabel={failure?.reason === 'save-failed' ? RECONSENT_COPY.retry : RECONSENT_COPY.next}
        busy={busy}
        footerNote={
          <>
            {email && (
              <>
                Signed in as {email} <span aria-hidden>·</span>{' '}
              </>
            )}
            <button type="button" className="onb-link" onClick={onSignOut} disabled={busy}>
              {RECONSENT_COPY.signOut}
            </button>
          </>
        }
      />
      {legal.node}
    </>
  );
}
