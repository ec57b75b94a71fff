// The one settings screen: a modal with the tab list, the chosen tab's panel
// and a footer that reports saving.
import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { Briefcase, CircleHelp, Flame, Settings, UserRound } from 'lucide-react';
import { Icon } from '../kit/components/icons';
import { prefersReducedMotion } from '../kit/services/motion';
import { ConfirmDialog, type ConfirmRequest } from './ConfirmDialog';
import { footerCaption, resolveSettingsTab, SETTINGS_TABS, tabForKey, type SettingsTabId } from './model/tabs';
import { useSettingsModel, type SettingsModel } from './useSettingsModel';
import { GeneralTab } from './tabs/GeneralTab';
import { AppearanceTab } from './tabs/AppearanceTab';
import { TrackingTab } from './tabs/TrackingTab';
import { NotificationsTab } from './tabs/NotificationsTab';
import { WidgetTab } from './tabs/WidgetTab';
import { WorkspaceTab } from './tabs/WorkspaceTab';
import { AccountTab } from './tabs/AccountTab';
import { HelpTab } from './tabs/HelpTab';
import type { TabProps } from './tabs/tabParts';
import './settings.css';

const ICONS: Record<SettingsTabId, ReactNode> = {
  general: <Settings size={16} aria-hidden />,
  tracking: <Icon name="timer" size={16} strokeWidth={2} />,
  notifications: <Icon name="bell" size={16} strokeWidth={2} />,
  widget: <Flame size={16} aria-hidden />,
  appearance: <Icon name="sun" size={16} strokeWidth={2} />,
  workspace: <Briefcase size={16} aria-hidden />,
  account: <UserRound size={16} aria-hidden />,
  help: <CircleHelp size={16} aria-hidden />,
};

function Panel({ tab, ...props }: TabProps & { tab: SettingsTabId }) {
  switch (tab) {
    case 'general':
      return <GeneralTab {...props} />;
    case 'tracking':
      return <TrackingTab {...props} />;
    case 'notifications':
      return <NotificationsTab {...props} />;
    case 'widget':
      return <WidgetTab {...props} />;
    case 'appearance':
      return <AppearanceTab {...props} />;
    case 'workspace':
      return <WorkspaceTab {...props} />;
    case 'account':
      return <AccountTab {...props} />;
    case 'help':
      return <HelpTab {...props} />;
  }
}

function Footer({ model, tab }: { model: SettingsModel; tab: SettingsTabId }) {
  return (
    <footer className="st-footer" aria-live="polite">
      {model.saveState === 'saved' ? (
        <span className="st-footer-saved">
          <Icon name="check" size={14} strokeWidth={2} /> Saved
        </span>
      ) : model.saveState === 'error' ? (
        <span className="st-footer-error">Couldn’t save — try again.</span>
      ) : (
        <span>{footerCaption(tab)}</span>
      )}
    </footer>
  );
}

export function SettingsModal({ open, initialTab = 'general', onClose }: { open: boolean; initialTab?: string; onClose: () => void }) {
  if (!open) return null;
  return <OpenSettings initialTab={initialTab} onClose={onClose} />;
}

function OpenSettings({ initialTab, onClose }: { initialTab: string; onClose: () => void }) {
  const model = useSettingsModel();
  const ref = useRef<HTMLDialogElement>(null);
  const closeButton = useRef<HTMLButtonElement>(null);
  const panel = useRef<HTMLDivElement>(null);
  const tabRefs = useRef<Partial<Record<SettingsTabId, HTMLButtonElement | null>>>({});
  const [{ tab, section }, setPlace] = useState(() => resolveSettingsTab(initialTab));
  const [switched, setSwitched] = useState(false);
  const [scrolled, setScrolled] = useState(false);
  const [closing, setClosing] = useState(false);
  const [toast, setToast] = useState<{ text: string; n: number } | null>(null);
  const [confirmReq, setConfirmReq] = useState<ConfirmRequest | null>(null);
  const closeTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const toastTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  useEffect(() => {
    const d = ref.current!;
    try {
      if (!d.open) d.showModal();
    } catch {
      d.setAttribute('open', '');
    }
    closeButton.current?.focus();
    return () => {
      clearTimeout(closeTimer.current);
      clearTimeout(toastTimer.current);
      if (d.open) d.close();
    };
  }, []);

  // A new request while open resolves again.
  const lastRequest = useRef(initialTab);
  useEffect(() => {
    if (lastRequest.current === initialTab) return;
    lastRequest.current = initialTab;
    setPlace(resolveSettingsTab(initialTab));
  }, [initialTab]);

  // The requested section sits 4 px under the panel's top; feedback also takes the focus.
  // (After the opening effect above, so the dialog is shown and laid out.)
  useEffect(() => {
    if (!section) return;
    const p = panel.current;
    const target = p?.querySelector<HTMLElement>(`[data-section="${CSS.escape(section)}"]`);
    if (p && target) {
      p.scrollTop += target.getBoundingClientRect().top - p.getBoundingClientRect().top - 4;
      if (section === 'feedback') target.querySelector<HTMLElement>('input[type="text"], input:not([type]), textarea')?.focus({ preventScroll: true });
    }
    setPlace((s) => ({ ...s, section: null }));
  }, [tab, section]);

  const requestClose = useCallback(() => {
    if (closeTimer.current !== undefined) return;
    setClosing(true);
    closeTimer.current = setTimeout(onClose, prefersReducedMotion() ? 0 : 200);
  }, [onClose]);

  const select = (next: SettingsTabId, focus = false) => {
    setPlace({ tab: next, section: null });
    setSwitched(true);
    setScrolled(false);
    if (panel.current) panel.current.scrollTop = 0;
    if (focus) requestAnimationFrame(() => tabRefs.current[next]?.focus());
  };

  const say = useCallback((text: string) => {
    clearTimeout(toastTimer.current);
    setToast((t) => ({ text, n: (t?.n ?? 0) + 1 }));
    toastTimer.current = setTimeout(() => setToast(null), 2600);
  }, []);

  const current = SETTINGS_TABS.find((t) => t.id === tab)!;
  return (
    <dialog
      ref={ref}
      className={['st-modal', closing ? 'is-closing' : ''].filter(Boolean).join(' ')}
      aria-label="Settings"
      data-tab={tab}
      onCancel={(e) => {
        e.preventDefault();
        requestClose();
      }}
      onClick={(e) => {
        if (e.target !== ref.current) return;
        const r = ref.current.getBoundingClientRect();
        if (e.clientX < r.left || e.clientX > r.right || e.clientY < r.top || e.clientY > r.bottom) requestClose();
      }}
    >
      <div className="st-layout">
        <aside className="st-side">
          <h2>Settings</h2>
          <div role="tablist" aria-label="Settings" aria-orientation="vertical" className="st-tabs">
            {SETTINGS_TABS.map((t) => (
              <button
                key={t.id}
                ref={(el) => {
                  tabRefs.current[t.id] = el;
                }}
                type="button"
                role="tab"
                id={`st-tab-${t.id}`}
                aria-selected={t.id === tab}
                aria-controls="st-panel"
                tabIndex={t.id === tab ? 0 : -1}
                className={t.groupStart ? 'is-group-start' : undefined}
                onClick={() => select(t.id)}
                onKeyDown={(e) => {
                  const next = tabForKey(tab, e.key);
                  if (!next) return;
                  e.preventDefault();
                  select(next, true);
                }}
              >
                {ICONS[t.id]}
                {t.label}
              </button>
            ))}
          </div>
          <button type="button" className="st-version" onClick={model.app.versionTap} aria-label={`Vantory ${model.app.version}, ${model.app.devToolsMessage ?? 'Private beta'}`}>
            <span>Vantory {model.app.version}</span>
            <small>{model.app.devToolsMessage ?? 'Private beta'}</small>
          </button>
        </aside>
        <div className="st-main">
          <header className={['st-header', scrolled ? 'is-scrolled' : ''].filter(Boolean).join(' ')}>
            <h2>{current.label}</h2>
            <button ref={closeButton} type="button" className="st-close" aria-label="Close settings" title="Close" onClick={requestClose}>
              <Icon name="x" size={16} strokeWidth={2} />
            </button>
          </header>
          <div
            ref={panel}
            id="st-panel"
            role="tabpanel"
            aria-labelledby={`st-tab-${tab}`}
            className={['st-panel', switched ? 'is-switched' : ''].filter(Boolean).join(' ')}
            onScroll={(e) => setScrolled(e.currentTarget.scrollTop > 4)}
          >
            {/* Shown before the profile is in: a switch then writes nothing and says so (the model's warning). */}
            <fieldset className="st-inert" aria-busy={!model.hydrated} key={tab}>
              <Panel tab={tab} model={model} say={say} confirm={setConfirmReq} />
            </fieldset>
          </div>
          <Footer model={model} tab={tab} />
        </div>
      </div>
      {toast ? (
        <div className="st-toast" role="status" key={toast.n}>
          <Icon name="check" size={14} strokeWidth={2} /> {toast.text}
        </div>
      ) : null}
      {confirmReq ? <ConfirmDialog request={confirmReq} onClosed={() => setConfirmReq(null)} /> : null}
    </dialog>
  );
}

export default SettingsModal;
