// What the door shows beside its form, and the legal reader its links open:
// loaded with the door, apart from the tracker's own code.
import '../../onboarding/onboarding.css';
import { LegalDialog } from '../../onboarding/consentScreens';
import type { LegalDocId } from '../../onboarding/privacyConsent';
import { FeatureShowcase } from '../../onboarding/featureShowcase';

export function DoorShowcase() {
  return (
    <div className="feature-showcase">
      <FeatureShowcase />
    </div>
  );
}

export function DoorLegal({ doc, onClosed }: { doc: LegalDocId; onClosed: () => void }) {
  return <LegalDialog key={doc} doc={doc} onClosed={onClosed} />;
}
