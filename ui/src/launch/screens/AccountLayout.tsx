// The frame the account steps are drawn in: the first step of onboarding's
// look, with the form on one side and a stage beside it.
import type { ReactNode, Ref } from 'react';
import { ChromeStrip, useLiveChrome } from '../../kit/components/WindowControls';

export interface AccountLayoutProps {
  screenId: 'welcome' | 'account';
  focusKey: string;
  busy: boolean;
  title: string;
  emphasis: string;
  brand: boolean;
  aside?: ReactNode;
  children: ReactNode;
  /** The heading, focused on a step change when the step marks nothing to take the focus. */
  headingRef?: Ref<HTMLHeadingElement>;
}

export function AccountLayout({ screenId, focusKey, busy, title, emphasis, brand, aside, children, headingRef }: AccountLayoutProps) {
  const chrome = useLiveChrome();
  return (
    <div className="account-layout" data-screen={screenId} data-focus-key={focusKey} aria-busy={busy}>
      <ChromeStrip chrome={chrome} />
      <div className="account-layout__body">
        <main className="account-layout__form">
          {brand && (
            <div className="brand">
              <span className="brand__mark" aria-hidden="true" />
              <span className="brand__name">Vantory</span>
            </div>
          )}
          <h1 className="account-layout__title" ref={headingRef} tabIndex={-1}>
            {title} <em>{emphasis}</em>
          </h1>
          {children}
        </main>
        {aside && <aside className="account-layout__aside">{aside}</aside>}
      </div>
    </div>
  );
}
