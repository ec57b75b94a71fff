// The screen of a build without its cloud configuration.
import { ArrowRight } from 'lucide-react';
import { LineIcon } from '../../kit/components/lineIcon';
import { openExternalUrl } from '../../kit/services/openExternalUrl';
import { SystemScreen } from './SystemScreen';

export const DOWNLOADS_PAGE = 'https://vantory.app/download';

export function MisconfiguredBuildScreen() {
  return (
    <SystemScreen
      title="This build can’t"
      emphasis="start."
      body={
        <>
          <p>
            Vantory was packaged without its cloud configuration, so sign-in and sync are unavailable. This is a build problem, not something you
            did.
          </p>
          <p className="system-screen__small">
            Reinstall Vantory from the downloads page. If it keeps happening, contact support and mention <code>CFG-MISSING</code>.
          </p>
        </>
      }
      actions={
        <button type="button" className="button button--quiet" onClick={() => void openExternalUrl(DOWNLOADS_PAGE).catch(() => {})}>
          {DOWNLOADS_PAGE} <LineIcon shape={ArrowRight} size={24} strokeWidth={2} />
        </button>
      }
    />
  );
}
