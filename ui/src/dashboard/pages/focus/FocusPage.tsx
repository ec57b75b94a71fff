import type { PageProps } from '../../shell/drawerRequest';
import { PagePlaceholder } from '../../shell/PagePlaceholder';

export function FocusPage(props: PageProps) {
  return <PagePlaceholder {...props} />;
}
