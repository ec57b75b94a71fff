// The collection notice and the consent box, worded alike on the privacy step
// and the re-consent screen.
import type { LegalDocId } from './legalDocuments';
import { LEGAL_DOCUMENTS } from './legalDocuments';
import { CONSENT_DETAIL, CONSENT_LABEL, NOTICE_NEVER, NOTICE_NEVER_TITLE, NOTICE_SEES, NOTICE_SEES_TITLE, NOTICE_STORAGE } from './privacyNotice';
import type { MouseEvent } from 'react';

export function PrivacyNoticeView() {
  return (
    <div className="onb-notice">
      <h2>{NOTICE_SEES_TITLE}</h2>
      <ul>
        {NOTICE_SEES.map((item, i) => (
          <li key={item} style={{ animationDelay: `${120 + 60 * i}ms` }}>{item}</li>
        ))}
      </ul>
      <h2>{NOTICE_NEVER_TITLE}</h2>
      <ul>
        {NOTICE_NEVER.map((item, i) => (
          <li key={item} style={{ animationDelay: `${360 + 60 * i}ms` }}>{item}</li>
        ))}
      </ul>
      <p>{NOTICE_STORAGE}</p>
    </div>
  );
}

export function ConsentBox({ id, detailId, checked, onChange, linkTo }: {
  id: string;
  detailId: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
  linkTo: (doc: LegalDocId) => (event: MouseEvent) => void;
}) {
  return (
    <div className="onb-consent">
      <div className="onb-checkbox">
        <input type="checkbox" id={id} checked={checked} aria-describedby={detailId} onChange={(e) => onChange(e.target.checked)} />
        <label htmlFor={id}>{CONSENT_LABEL}</label>
      </div>
      <p id={detailId} className="onb-consent__detail">{CONSENT_DETAIL}</p>
      <p className="onb-consent__links">
        <a href={LEGAL_DOCUMENTS.terms.url} onClick={linkTo('terms')}>Terms of Service</a> ·{' '}
        <a href={LEGAL_DOCUMENTS.privacy.url} onClick={linkTo('privacy')}>Privacy Policy</a>
      </p>
    </div>
  );
}
