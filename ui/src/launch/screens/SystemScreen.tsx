// Full-window system screens: the brand, a heading, a body and actions.
import './cloudScreens.css';
import type { ReactNode } from 'react';
import { ChromeStrip, useLiveChrome } from '../../kit/components/WindowControls';

export interface SystemScreenProps {
  title: string;
  emphasis: string;
  body: ReactNode;
  actions?: ReactNode;
  className?: string;
}

export function SystemScreen({ title, emphasis, body, actions, className }: SystemScreenProps) {
  const chrome = useLiveChrome();
  return (
    <div className={['system-screen', className].filter(Boolean).join(' ')}>
      <ChromeStrip chrome={chrome} />
      <div className="system-screen__column">
        <div className="brand">
          <span className="brand__mark" style={{ width: 36, height: 36 }} aria-hidden="true" />
          <span className="brand__name">Vantory</span>
        </div>
        <h1 className="system-screen__title">
          {title} <em>{emphasis}</em>
        </h1>
        <div className="system-screen__body">{body}</div>
        {actions && <div className="system-screen__actions">{actions}</div>}
      </div>
    </div>
  );
}
