// What every step body receives from the journey, and what it gives back.
import type { ReactNode } from 'react';
import type { JourneyAnswers } from '../model/journeyAnswers';
import type { Platform, StepId } from '../model/journeyConstants';

export interface StepProps {
  step: StepId;
  answers: JourneyAnswers;
  platform: Platform;
  update: (patch: Partial<JourneyAnswers> | ((a: JourneyAnswers) => JourneyAnswers)) => void;
  jump: (step: StepId) => void;
  checkpoint: () => void;
  next: () => void;
  /** Leaves an optional step without its answer (the footer's "Skip for now"). */
  skip: () => void;
  /** The profile's time format ("12h" or "24h"), when known. */
  timeFormat?: string | null;
}

export interface StepRender {
  body: ReactNode;
  stage?: ReactNode;
  errorTarget?: string | null;
  footerNote?: ReactNode;
}

export const FIELD = {
  firstName: 'onb-first-name',
  channel: 'onb-channel',
  consent: 'onb-consent',
  consentDetail: 'onb-consent-detail',
  privacyFirst: 'onb-privacy-first',
  days: 'onb-days',
  finish: 'onb-finish',
  workspace: 'onb-workspace',
  project: 'onb-project',
  amount: 'onb-amount',
} as const;
