// The in-app reader of the Terms and the Privacy Policy.
import { ExternalLink, X } from 'lucide-react';
import { useCallback, useEffect, useId, useRef, useState, type MouseEvent } from 'react';
import { openExternalUrl } from '../../kit/services/openExternalUrl';
import { PRODUCT_WEBSITE } from './dataRequest';
import { LEGAL_DOCUMENTS, type LegalDocId } from './legalDocuments';
import { parseInline, parseLegalMarkdown, type LegalBlock } from './legalMarkdown';
import { useModalDialog } from './useModalDialog';

function Inline({ text }: { text: string }) {
  return (
    <>
      {parseInline(text).map((p, i) => (p.strong ? <strong key={i}>{p.text}</strong> : <span key={i}>{p.text}</span>))}
    </>
  );
}

function Block({ block }: { block: LegalBlock }) {
  if (block.kind === 'heading') return block.level === 2 ? <h3><Inline text={block.text} /></h3> : <h4><Inline text={block.text} /></h4>;
  if (block.kind === 'paragraph') return <p><Inline text={block.text} /></p>;
  if (block.kind === 'list')
    return (
      <ul>
        {block.items.map((item, i) => (
          <li key={i}>
            <Inline text={item.text} />
            {item.children.length > 0 && (
              <ul>
                {item.children.map((c, j) => (
                  <li key={j}><Inline text={c} /></li>
                ))}
              </ul>
            )}
          </li>
        ))}
      </ul>
    );
  return null;
}

export function LegalDialog({ doc, onClosed }: { doc: LegalDocId; onClosed: () => void }) {
  const document_ = LEGAL_DOCUMENTS[doc];
  const blocks = parseLegalMarkdown(document_.markdown);
  const title = blocks.find((b) => b.kind === 'title')?.text ?? document_.label;
  const titleId = useId();
  const scroll = useRef<HTMLDivElement>(null);
  const { leaving, finish, dialogProps } = useModalDialog(onClosed);
  useEffect(() => scroll.current?.focus({ preventScroll: true }), []);
  const openWebsite = () => openExternalUrl(document_.url).catch((err) => console.error('[LEGAL] Could not open the website copy:', err));
  return (
    <dialog {...dialogProps} className={`onb-legal${leaving ? ' onb-legal--leaving' : ''}`} aria-labelledby={titleId}>
      <header>
        <h2 id={titleId}>{title}</h2>
        <button type="button" aria-label="Close" onClick={() => finish()}>
          <X size={16} aria-hidden />
        </button>
      </header>
      <div className="onb-legal__scroll" ref={scroll} tabIndex={0} role="region" aria-labelledby={titleId}>
        {blocks.map((b, i) => (b.kind === 'title' ? null : <Block key={i} block={b} />))}
      </div>
      <footer>
        <button type="button" onClick={() => void openWebsite()}>
          Open on {PRODUCT_WEBSITE.name} <ExternalLink size={14} aria-hidden />
        </button>
        <button type="button" onClick={() => finish()}>
          Done
        </button>
      </footer>
    </dialog>
  );
}

export function useLegalReader() {
  const [doc, setDoc] = useState<LegalDocId | null>(null);
  const open = useCallback((d: LegalDocId) => setDoc(d), []);
  const linkTo = useCallback(
    (d: LegalDocId) => (event: MouseEvent) => {
      event.preventDefault();
      setDoc(d);
    },
    [],
  );
  const close = useCallback(() => setDoc(null), []);
  const node = doc ? <LegalDialog key={doc} doc={doc} onClosed={close} /> : null;
  return { open, linkTo, node };
}
