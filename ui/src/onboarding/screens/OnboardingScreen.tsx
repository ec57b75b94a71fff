// The layout every onboarding screen shares: phase strip, heading, body beside
// its stage, the error under the body, and the footer with Back, Skip and Next.
import { Info } from 'lucide-react';
import { useEffect, useLayoutEffect, useRef, type KeyboardEvent, type ReactNode } from 'react';
import { JOURNEY_PHASES } from '../model/journeyConstants';
import { shouldSubmitOnEnter } from '../model/enterRule';
import { ChromeStrip, useLiveChrome } from '../../kit/components/WindowControls';
import { getCurrentWindowSafe } from '../../kit/services/windowChrome';
import '../onboarding.css';

/** The window's own frame strip (Minimize, Close, a drag strip) where it has no system frame. */
function WindowFrameStrip() {
  return <ChromeStrip chrome={useLiveChrome()} />;
}

/** A press on the phase strip outside its controls moves the window. */
function dragFromStrip(event: React.MouseEvent) {
  if (event.button !== 0 || (event.target as Element).closest('button, a, input')) return;
  getCurrentWindowSafe()?.startDragging().catch(() => {});
}

export interface OnboardingScreenProps {
  layout: 'flow' | 'tutorial' | 'center';
  phase?: number | null;
  screenId: string;
  heading: { title: string; emphasis?: string };
  eyebrow?: string;
  subtitle?: string | null;
  stage?: ReactNode;
  body?: ReactNode;
  error?: string | null;
  /** The id of the element to focus when the error shows. */
  errorTarget?: string | null;
  onBack?: () => void;
  onNext?: () => void;
  onSkip?: () => void;
  nextLabel?: string;
  footerNote?: ReactNode;
  busy?: boolean;
  chrome?: ReactNode;
  /** Changes when the step changes: moves the focus into the new step. */
  focusKey?: string;
  /** Changes when the same error is shown again, so its target takes the focus again. */
  errorKey?: number;
}

const isTextField = (el: Element | null) =>
  !!el && (el.tagName === 'TEXTAREA' || (el.tagName === 'INPUT' && !['button', 'checkbox', 'radio', 'range', 'submit'].includes((el as HTMLInputElement).type)));

export function OnboardingScreen(props: OnboardingScreenProps) {
  const { layout, phase, screenId, heading, eyebrow, subtitle, stage, body, error, errorTarget, onBack, onNext, onSkip, nextLabel, footerNote, busy, chrome, focusKey, errorKey } = props;
  const panel = useRef<HTMLDivElement>(null);
  const bodyRef = useRef<HTMLDivElement>(null);
  const headingRef = useRef<HTMLHeadingElement>(null);

  // A new step takes the focus, unless the user is already typing in its body.
  useLayoutEffect(() => {
    const active = document.activeElement;
    if (bodyRef.current?.contains(active) && isTextField(active)) return;
    const marked = bodyRef.current?.querySelector<HTMLElement>('[data-autofocus]');
    (marked ?? headingRef.current)?.focus({ preventScroll: true });
    panel.current?.scrollTo?.({ top: 0 });
  }, [focusKey]);

  useEffect(() => {
    if (error && errorTarget) document.getElementById(errorTarget)?.focus({ preventScroll: true });
  }, [error, errorTarget, errorKey]);

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (busy || !onNext || !shouldSubmitOnEnter(event.nativeEvent)) return;
    event.preventDefault();
    onNext();
  };

  return (
    <div className={`onb onb--${layout}`} data-screen={screenId} aria-busy={busy || undefined} onKeyDown={onKeyDown}>
      {chrome ?? <WindowFrameStrip />}
      {phase != null && (
        <nav className="onb-phases" aria-label="Setup steps" data-window-drag-region onMouseDown={dragFromStrip}>
          <ol>
            {JOURNEY_PHASES.map((label, i) => {
              const state = i < phase ? 'complete' : i === phase ? 'current' : 'upcoming';
              return (
                <li key={label} className={`onb-phase onb-phase--${state}`} aria-current={state === 'current' ? 'step' : undefined}>
                  {label}
                  {state === 'complete' && <span className="onb-sr"> (done)</span>}
                </li>
              );
            })}
          </ol>
        </nav>
      )}
      <div className="onb-panel" ref={panel}>
        <div className="onb-main">
          {eyebrow && <p className="onb-eyebrow">{eyebrow}</p>}
          <h1 className="onb-heading" ref={headingRef} tabIndex={-1}>
            {heading.title} {heading.emphasis && <em>{heading.emphasis}</em>}
          </h1>
          {subtitle && <p className="onb-subtitle">{subtitle}</p>}
          <div className="onb-body" ref={bodyRef}>
            {body}
          </div>
          {error && (
            <div className="onb-error" role="alert">
              <Info size={16} aria-hidden /> {error}
            </div>
          )}
          <footer className="onb-footer">
            {onBack && (
              <button type="button" className="onb-quiet" onClick={onBack} disabled={busy}>
                Back
              </button>
            )}
            {footerNote && <div className="onb-note">{footerNote}</div>}
            {onSkip && (
              <button type="button" className="onb-quiet" onClick={onSkip} disabled={busy}>
                Skip for now
              </button>
            )}
            {onNext && (
              <button type="button" className="onb-next" onClick={onNext} disabled={busy}>
                {nextLabel ?? 'Continue'}
              </button>
            )}
          </footer>
        </div>
        {(layout === 'flow' || layout === 'tutorial') && stage && <aside className="onb-stage">{stage}</aside>}
      </div>
    </div>
  );
}
