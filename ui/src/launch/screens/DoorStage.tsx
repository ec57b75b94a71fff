// What the door shows beside its form, and the legal reader its links open:
// loaded with the door, apart from the tracker's own code.
import '../../onboarding/screens/onboarding.css';
import { LegalDialog } from '../../onboarding/consent/LegalReader';
import type { LegalDocId } from '../../onboarding/consent/legalDocuments';
import { FeatureShowcase } from '../../onboarding/steps/FeatureShowcase';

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
